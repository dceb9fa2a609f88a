#pragma once

#include "records/RawValue.h"
#include "records/WritingMode.h"

#include <QString>

namespace korva::Prompts {

// The system prompt of a writing mode. normal is the three common lines;
// the other modes add two lines of their own. Lines end with "\n", the
// prompt itself does not.
QString system(WritingMode mode);

// The write screen's one-tap paragraph edits, in the order they are offered.
enum class Action {
    tighten,
    expand,
    describe,
    dialogue,
    outline
};

QString rawValue(Action action);
// Button text, e.g. "收紧".
QString label(Action action);
// What the model is asked to do with the paragraph.
QString instruction(Action action);
// The one user message of an edit request: instruction, "\n\n", paragraph.
QString editRequestText(Action action, const QString &paragraph);

} // namespace korva::Prompts

namespace korva {

template <>
std::optional<Prompts::Action> fromRawValue<Prompts::Action>(QAnyStringView raw);

// tighten, expand, describe, dialogue, outline.
template <>
const QList<Prompts::Action> &allCases<Prompts::Action>();

} // namespace korva
