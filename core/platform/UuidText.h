#pragma once

#include <QAnyStringView>
#include <QString>
#include <QUuid>

#include <optional>

namespace korva::platform {

// 36 characters, upper-case hexadecimal, hyphenated 8-4-4-4-12.
QString uuidText(const QUuid &id);
// Writes exactly 36 bytes at out.
void uuidText(const QUuid &id, char *out);

// Exactly the 36-character hyphenated form, hex digits of either case.
std::optional<QUuid> parseUuidText(QAnyStringView text);

} // namespace korva::platform
