#pragma once

class QQmlEngine;

namespace korva::ui {

// Makes the "Korva" QML module visible to an engine. The module lives in this
// library's resources, and referencing this function also keeps the library
// linked so its types register themselves.
void addKorvaImportPath(QQmlEngine &engine);

} // namespace korva::ui
