#pragma once

class QQmlEngine;

namespace korva::ui {

// Makes the "Korva" QML module visible to an engine. The module lives in this
// library's resources, and referencing this function also keeps the library
// linked so its types register themselves.
void addKorvaImportPath(QQmlEngine &engine);

// The look and platform mapping every process that shows our screens needs
// (the app, the screenshot tool, the Quick tests): the Basic controls style,
// the Chinese font, the Breeze icon theme, and reading picked pictures from
// QML. Call after the QGuiApplication exists and before any engine loads.
void configureApplication();

} // namespace korva::ui
