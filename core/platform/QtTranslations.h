#pragma once

class QCoreApplication;

namespace korva::platform {

// Loads Qt's own Chinese strings (transport errors, dialog buttons) so that
// texts coming from Qt read as Chinese like the rest of the app.
// Returns false when the translation files are not installed.
bool installQtChineseTranslation(QCoreApplication &app);

} // namespace korva::platform
