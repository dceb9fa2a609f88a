#pragma once

#include "exchange/RolePlayImportFailure.h"

#include <QByteArray>

#include <variant>

namespace korva {

// Whether the bytes start with the PNG signature.
bool isPng(const QByteArray &bytes);

// The card JSON that a PNG carries base64-encoded in a text chunk: "ccv3"
// (V3) when there is one, else "chara" (V2 / V1). Chunks are read with Qt's
// image reader: those before the image data without decoding it, those
// after it (where the community's tools put them) by decoding the image,
// within the reader's allocation limit. The JSON is not checked here.
std::variant<QByteArray, RolePlayImportFailure> cardTextFromPng(const QByteArray &png);

} // namespace korva
