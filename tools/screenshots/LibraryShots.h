#pragma once

#include <QString>

class QQmlEngine;

namespace korva {
class AppModel;
namespace test {
class FakeModelServer;
}
} // namespace korva

namespace korva::tools {

class ShotWindow;

// The session list, the More screen (with a page opened) and the settings
// screen: filled, in `main` (a MainTabView "tabs" over `model`, whose channel
// is `server`), and empty, over a fresh app folder whose keychain cannot keep
// keys; each also at the smallest window size. False when a picture could
// not be written.
bool shootLibraryScreens(QQmlEngine &engine, ShotWindow &main, AppModel &model, test::FakeModelServer &server,
                         const QString &outDir);

} // namespace korva::tools
