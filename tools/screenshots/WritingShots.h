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

// The write tab (empty, running, with a result), the tavern, the persona
// cards and the memory notes (empty, then filled with sample cards, entries
// and notes written into the model's folder) and their editor sheets, at the
// full and the smallest window size. `server` is the model's channel. False
// when a picture could not be written.
bool shootWritingScreens(QQmlEngine &engine, AppModel &model, test::FakeModelServer &server,
                         const QString &outDir);

} // namespace korva::tools
