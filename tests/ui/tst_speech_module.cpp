#include "ReadAloudController.h"
#include "TestMain.h"
#include "speech/SpeechModule.h"

#include <QFile>

using korva::ReadAloudController;
namespace SpeechModule = korva::speech::SpeechModule;

namespace {

// Whether a library of that name is mapped into this process.
bool isLoaded(const QByteArray &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

} // namespace

// Read-aloud's engine comes from a module of its own, loaded by the first
// reading: a controller alone loads neither it nor espeak-ng and the audio
// stack.
class SpeechModuleTest : public QObject
{
    Q_OBJECT
private slots:
    void firstSpeakLoadsTheModule()
    {
        QVERIFY(QFile::exists(SpeechModule::path()));
        ReadAloudController controller;
        QVERIFY(!isLoaded("libespeak-ng"));
        QVERIFY(!isLoaded("libQt6Multimedia"));

        controller.speak(QStringLiteral("今天天气很好。"));
        QVERIFY(isLoaded("libespeak-ng"));
        QVERIFY(isLoaded("libQt6Multimedia"));
        // Spoken, or held back for want of an audio output: not for want of a module.
        QVERIFY(controller.problem() != SpeechModule::missingText());
        QCOMPARE(controller.isSpeaking(), controller.problem().isEmpty());
        controller.stop();
        QVERIFY(!controller.isSpeaking());
    }
};

KORVA_TEST_MAIN(SpeechModuleTest)
#include "tst_speech_module.moc"
