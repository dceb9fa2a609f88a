#pragma once

#include <QAnyStringView>
#include <QList>
#include <QString>

#include <optional>

namespace korva {

// Enumerations that travel as text (JSON files, list identities) share one
// shape: rawValue(x) gives the text, fromRawValue<E>(text) gives the case or
// nothing for a text that names no case, allCases<E>() lists the cases in
// the order in which they are offered.
template <typename E>
std::optional<E> fromRawValue(QAnyStringView raw);

template <typename E>
const QList<E> &allCases();

} // namespace korva
