#include "prompts/Prompts.h"

namespace korva::Prompts {
QString system(WritingMode) { return {}; }
QString rawValue(Action) { return {}; }
QString label(Action) { return {}; }
QString instruction(Action) { return {}; }
QString editRequestText(Action, const QString &) { return {}; }
} // namespace korva::Prompts

namespace korva {
template <>
std::optional<Prompts::Action> fromRawValue<Prompts::Action>(QAnyStringView) { return {}; }
template <>
const QList<Prompts::Action> &allCases<Prompts::Action>() { static const QList<Prompts::Action> c; return c; }
} // namespace korva
