#pragma once

#include "records/RawValue.h"

namespace korva {

enum class AttachmentKind {
    image,
    file
};

QString rawValue(AttachmentKind kind);

template <>
std::optional<AttachmentKind> fromRawValue<AttachmentKind>(QAnyStringView raw);

template <>
const QList<AttachmentKind> &allCases<AttachmentKind>();

} // namespace korva
