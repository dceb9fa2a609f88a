#include "ReadAloudController.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QThread>

#include <memory>

using korva::ReadAloudController;
using korva::speech::SpeechSynthesizer;
using korva::speech::SpeechUtterance;

namespace {

// Stands in for the speech engine: keeps the state a real one reports and
// lets a test decide when it finishes, whether it accepts a pause, and which
// voices exist. Like AVSpeechSynthesizer, a stop is reported as a cancel.
class FakeSynthesizer : public SpeechSynthesizer
{
public:
    QStringList voices{QStringLiteral("zh-CN"), QStringLiteral("en-US")};
    bool acceptsPause = true;
    bool acceptsContinue = true;
    QList<SpeechUtterance> spoken;
    QStringList calls; // "speak", "stop", "pause", "continue" in order
    bool speaking = false;
    bool paused = false;

    bool hasVoice(const QString &language) const override { return voices.contains(language); }

    void speak(const SpeechUtterance &utterance) override
    {
        calls << QStringLiteral("speak");
        spoken << utterance;
        speaking = true;
        paused = false;
        emit didStart();
    }

    bool pauseImmediately() override
    {
        calls << QStringLiteral("pause");
        if (!acceptsPause || !speaking || paused)
            return false;
        paused = true;
        emit didPause();
        return true;
    }

    bool continueSpeaking() override
    {
        calls << QStringLiteral("continue");
        if (!acceptsContinue || !paused)
            return false;
        paused = false;
        emit didContinue();
        return true;
    }

    void stopImmediately() override
    {
        calls << QStringLiteral("stop");
        if (!speaking)
            return;
        speaking = paused = false;
        emit didCancel();
    }

    bool isSpeaking() const override { return speaking; }
    bool isPaused() const override { return paused; }

    // The engine reaching the end, reported from its own thread.
    void finishFromAnotherThread()
    {
        speaking = paused = false;
        std::unique_ptr<QThread> thread(QThread::create([this] { emit didFinish(); }));
        thread->start();
        thread->wait();
    }
};

struct Fixture
{
    FakeSynthesizer *engine;
    std::unique_ptr<ReadAloudController> controller;

    Fixture()
    {
        auto fake = std::make_unique<FakeSynthesizer>();
        engine = fake.get();
        controller = std::make_unique<ReadAloudController>(std::move(fake));
    }

    // Lets the queued engine reports reach the controller.
    static void settle() { QCoreApplication::processEvents(); }

    bool isIdle() const
    {
        return !controller->isSpeaking() && !controller->isPaused() && controller->currentText().isEmpty();
    }
};

} // namespace

class TestReadAloud : public QObject
{
    Q_OBJECT

private slots:
    void cleaned_data();
    void cleaned();
    void speakReadsTheCleanedTextInAChineseVoice();
    void voiceFallsBack_data();
    void voiceFallsBack();
    void rateIsClampedToTheScale_data();
    void rateIsClampedToTheScale();
    void nothingToSayChangesNothing_data();
    void nothingToSayChangesNothing();
    void speakReplacesTheReadingUnderWay();
    void pauseAndResume();
    void refusedPauseOrResumeChangesNothing();
    void toggle();
    void stopEndsTheReadingAtOnce();
    void finishReportedFromAnotherThreadMakesItIdle();
    void reportAfterTheControllerIsGoneIsDropped();
};

void TestReadAloud::cleaned_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("markers and a trailing space")
        << QStringLiteral("好[citation:1]的[citation:12] ") << QStringLiteral("好的");
    QTest::newRow("marker without digits stays")
        << QStringLiteral("见[citation:]") << QStringLiteral("见[citation:]");
    QTest::newRow("marker with letters stays")
        << QStringLiteral("[citation:a1]") << QStringLiteral("[citation:a1]");
    QTest::newRow("line breaks and ideographic space trimmed")
        << QStringLiteral("\n\t\u3000第一段\n第二段 \n") << QStringLiteral("第一段\n第二段");
    QTest::newRow("only markers and spaces") << QStringLiteral(" [citation:3] [citation:4]\n") << QString();
    QTest::newRow("a marker made by removing one stays")
        << QStringLiteral("[cita[citation:1]tion:2]") << QStringLiteral("[citation:2]");
    QTest::newRow("empty") << QString() << QString();
}

void TestReadAloud::cleaned()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ReadAloudController::cleaned(text), expected);
    QCOMPARE(ReadAloudController::hasWords(text), !expected.isEmpty());
}

void TestReadAloud::speakReadsTheCleanedTextInAChineseVoice()
{
    Fixture f;
    QSignalSpy speakingChanged(f.controller.get(), &ReadAloudController::isSpeakingChanged);
    QSignalSpy textChanged(f.controller.get(), &ReadAloudController::currentTextChanged);

    f.controller->speak(QStringLiteral("  你好[citation:2]，世界\n"));

    QCOMPARE(f.engine->spoken.size(), 1);
    const SpeechUtterance utterance = f.engine->spoken.first();
    QCOMPARE(utterance.text, QStringLiteral("你好，世界"));
    QCOMPARE(utterance.language, QStringLiteral("zh-CN"));
    QCOMPARE(utterance.rate, ReadAloudController::defaultRate());
    QCOMPARE(utterance.pitchMultiplier, 1.0f);
    QVERIFY(f.controller->isSpeaking());
    QVERIFY(!f.controller->isPaused());
    QCOMPARE(f.controller->currentText(), QStringLiteral("你好，世界"));
    QCOMPARE(speakingChanged.size(), 1);
    QCOMPARE(textChanged.size(), 1);

    // The engine's did-start confirms the state.
    f.settle();
    QVERIFY(f.controller->isSpeaking());
    QCOMPARE(f.controller->currentText(), QStringLiteral("你好，世界"));
}

void TestReadAloud::voiceFallsBack_data()
{
    QTest::addColumn<QStringList>("voices");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Chinese and English") << QStringList{"en-US", "zh-CN"} << QStringLiteral("zh-CN");
    QTest::newRow("English only") << QStringList{"en-US"} << QStringLiteral("en-US");
    QTest::newRow("neither: engine default") << QStringList{"fr-FR"} << QString();
}

void TestReadAloud::voiceFallsBack()
{
    QFETCH(QStringList, voices);
    QFETCH(QString, expected);
    Fixture f;
    f.engine->voices = voices;
    f.controller->speak(QStringLiteral("你好"));
    QCOMPARE(f.engine->spoken.size(), 1);
    QCOMPARE(f.engine->spoken.first().language, expected);
}

void TestReadAloud::rateIsClampedToTheScale_data()
{
    QTest::addColumn<float>("rate");
    QTest::addColumn<float>("expected");
    QTest::newRow("above the maximum") << 2.5f << ReadAloudController::maximumRate();
    QTest::newRow("below the minimum") << -0.3f << ReadAloudController::minimumRate();
    QTest::newRow("inside") << 0.65f << 0.65f;
}

void TestReadAloud::rateIsClampedToTheScale()
{
    QFETCH(float, rate);
    QFETCH(float, expected);
    Fixture f;
    f.controller->setRate(rate);
    QCOMPARE(f.controller->rate(), rate); // the published value is the user's own
    f.controller->speak(QStringLiteral("你好"));
    QCOMPARE(f.engine->spoken.first().rate, expected);
}

void TestReadAloud::nothingToSayChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("white space") << QStringLiteral(" \n\t ");
    QTest::newRow("markers only") << QStringLiteral("[citation:1] [citation:22]");
    QTest::newRow("empty") << QString();
}

void TestReadAloud::nothingToSayChangesNothing()
{
    QFETCH(QString, text);
    Fixture f;
    f.controller->speak(text);
    QVERIFY(f.engine->calls.isEmpty());
    QVERIFY(f.isIdle());

    // Nor does it interrupt a reading under way.
    f.controller->speak(QStringLiteral("正在读"));
    f.engine->calls.clear();
    f.controller->speak(text);
    f.settle();
    QVERIFY(f.engine->calls.isEmpty());
    QVERIFY(f.controller->isSpeaking());
    QCOMPARE(f.controller->currentText(), QStringLiteral("正在读"));
}

void TestReadAloud::speakReplacesTheReadingUnderWay()
{
    Fixture f;
    f.controller->speak(QStringLiteral("第一段"));
    f.settle();
    f.controller->speak(QStringLiteral("第二段"));

    QCOMPARE(f.engine->calls, (QStringList{"speak", "stop", "speak"}));
    QCOMPARE(f.engine->spoken.last().text, QStringLiteral("第二段"));
    QCOMPARE(f.controller->currentText(), QStringLiteral("第二段"));

    // The old reading's cancel arrives late and must not end the new one.
    f.settle();
    QVERIFY(f.controller->isSpeaking());
    QCOMPARE(f.controller->currentText(), QStringLiteral("第二段"));
}

void TestReadAloud::pauseAndResume()
{
    Fixture f;
    QSignalSpy pausedChanged(f.controller.get(), &ReadAloudController::isPausedChanged);
    f.controller->speak(QStringLiteral("你好"));
    f.settle();

    f.controller->pause();
    QVERIFY(f.controller->isPaused());
    QVERIFY(f.controller->canResume());
    QVERIFY(f.controller->isSpeaking());
    f.settle();
    QVERIFY(f.controller->isPaused());
    QCOMPARE(f.controller->currentText(), QStringLiteral("你好"));

    f.controller->pause(); // already paused: not asked again
    QCOMPARE(f.engine->calls.count(QStringLiteral("pause")), 1);

    f.controller->resume();
    QVERIFY(!f.controller->isPaused());
    QVERIFY(!f.controller->canResume());
    QVERIFY(f.controller->isSpeaking());
    f.settle();
    QVERIFY(!f.controller->isPaused());
    QVERIFY(f.controller->isSpeaking());
    QCOMPARE(pausedChanged.size(), 2);

    f.controller->resume(); // not paused: nothing to continue
    QCOMPARE(f.engine->calls.count(QStringLiteral("continue")), 1);
}

void TestReadAloud::refusedPauseOrResumeChangesNothing()
{
    Fixture f;
    f.controller->pause(); // idle
    f.controller->resume();
    QVERIFY(f.engine->calls.isEmpty());
    QVERIFY(f.isIdle());

    f.engine->acceptsPause = false;
    f.controller->speak(QStringLiteral("你好"));
    f.controller->pause();
    QVERIFY(f.controller->isSpeaking());
    QVERIFY(!f.controller->isPaused());

    f.engine->acceptsPause = true;
    f.engine->acceptsContinue = false;
    f.controller->pause();
    f.controller->resume();
    f.settle();
    QVERIFY(f.controller->isSpeaking());
    QVERIFY(f.controller->isPaused());
}

void TestReadAloud::toggle()
{
    Fixture f;
    f.controller->toggle(QStringLiteral("你好"));
    QVERIFY(f.controller->isSpeaking());

    f.controller->toggle(QStringLiteral("你好"));
    QVERIFY(f.isIdle());
    QVERIFY(!f.engine->isSpeaking());

    // Paused counts as speaking: a toggle stops rather than restarts.
    f.controller->toggle(QStringLiteral("你好"));
    f.controller->pause();
    f.controller->toggle(QStringLiteral("你好"));
    QVERIFY(f.isIdle());
    QCOMPARE(f.engine->calls.last(), QStringLiteral("stop"));
    QCOMPARE(f.engine->spoken.size(), 2);
}

void TestReadAloud::stopEndsTheReadingAtOnce()
{
    Fixture f;
    f.controller->speak(QStringLiteral("你好"));
    f.controller->pause();
    f.controller->stop();
    QVERIFY(f.isIdle());
    QVERIFY(!f.engine->isSpeaking());
    f.settle();
    QVERIFY(f.isIdle());

    f.controller->stop(); // stopping when idle is harmless
    QVERIFY(f.isIdle());
}

void TestReadAloud::finishReportedFromAnotherThreadMakesItIdle()
{
    Fixture f;
    f.controller->speak(QStringLiteral("你好"));
    f.controller->pause();
    f.settle();
    QSignalSpy textChanged(f.controller.get(), &ReadAloudController::currentTextChanged);

    f.engine->finishFromAnotherThread();
    QTRY_VERIFY(f.isIdle());
    QCOMPARE(textChanged.size(), 1);
}

void TestReadAloud::reportAfterTheControllerIsGoneIsDropped()
{
    Fixture f;
    f.controller->speak(QStringLiteral("你好"));
    f.engine->finishFromAnotherThread(); // queued for the controller
    f.controller.reset();
    f.settle(); // must not reach the destroyed controller
}

KORVA_TEST_MAIN(TestReadAloud)
#include "tst_read_aloud.moc"
