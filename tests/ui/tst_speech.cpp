#include "ReadAloudController.h"
#include "TestMain.h"
#include "speech/AudioOutput.h"
#include "speech/AudioSinkOutput.h"
#include "speech/EspeakSpeechSynthesizer.h"
#include "speech/EspeakSynthesis.h"
#include "speech/PcmStream.h"
#include "speech/PcmStreamDevice.h"
#include "speech/SpeechSegments.h"
#include "speech/SynthesisQueue.h"

#include <QPointer>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace korva::speech;

namespace {

const QString sentence = QStringLiteral("今天天气很好，我们一起去公园散步吧。");

// An audio output without a device. It pulls from its source like an audio
// sink in pull mode: Active while it gets bytes, Idle when the source has
// none (also in a gap before the last samples are made), Suspended while
// paused. With playing off it waits until a test pulls by hand.
class FakeAudioOutput : public AudioOutput
{
public:
    enum class Behaviour {
        Plays,
        NoDevice,
        NeverStarts
    };

    explicit FakeAudioOutput(Behaviour behaviour = Behaviour::Plays)
        : m_behaviour(behaviour)
    { }

    bool playing = true;
    int sampleRate = 0;
    qint64 availableAtStart = -1;
    QByteArray played;
    int starts = 0;

    bool start(QIODevice *source, int rate) override
    {
        if (m_behaviour == Behaviour::NoDevice)
            return false;
        ++starts;
        m_source = source;
        sampleRate = rate;
        availableAtStart = source->bytesAvailable();
        if (m_behaviour == Behaviour::NeverStarts)
            return true;
        connect(source, &QIODevice::readyRead, this, &FakeAudioOutput::pullLater);
        setState(State::Active);
        pullLater();
        return true;
    }

    void suspend() override
    {
        if (m_state == State::Active || m_state == State::Idle)
            setState(State::Suspended);
    }

    void resume() override
    {
        if (m_state != State::Suspended)
            return;
        setState(State::Active);
        pullLater();
    }

    void stop() override
    {
        if (m_source)
            m_source->disconnect(this);
        m_source = nullptr;
        setState(State::Stopped);
    }

    State state() const override { return m_state; }
    QIODevice *source() const { return m_source; }

    void pull()
    {
        if (!m_source || m_state == State::Suspended || m_state == State::Stopped)
            return;
        const QByteArray bytes = m_source->read(8192);
        played += bytes;
        if (bytes.isEmpty()) {
            setState(State::Idle);
            return;
        }
        setState(State::Active);
        pullLater();
    }

private:
    void pullLater()
    {
        if (playing)
            QMetaObject::invokeMethod(this, &FakeAudioOutput::pull, Qt::QueuedConnection);
    }

    void setState(State state)
    {
        if (state == m_state)
            return;
        m_state = state;
        emit stateChanged(state);
    }

    Behaviour m_behaviour;
    QPointer<QIODevice> m_source;
    State m_state = State::Stopped;
};

struct Peak
{
    int value = 0;
    void add(std::span<const std::int16_t> samples)
    {
        for (std::int16_t sample : samples)
            value = std::max(value, std::abs(int(sample)));
    }
};

int peakOf(const QByteArray &pcm)
{
    Peak peak;
    peak.add({reinterpret_cast<const std::int16_t *>(pcm.constData()), size_t(pcm.size() / 2)});
    return peak.value;
}

// The synthesiser under test with a fake output, and the events it reports in order.
struct Rig
{
    FakeAudioOutput *output;
    EspeakSpeechSynthesizer synthesizer;
    QStringList events;

    explicit Rig(FakeAudioOutput::Behaviour behaviour = FakeAudioOutput::Behaviour::Plays)
        : output(new FakeAudioOutput(behaviour))
        , synthesizer(std::unique_ptr<AudioOutput>(output))
    {
        const std::pair<void (SpeechSynthesizer::*)(), QString> names[] = {
            {&SpeechSynthesizer::didStart, "start"},       {&SpeechSynthesizer::didPause, "pause"},
            {&SpeechSynthesizer::didContinue, "continue"}, {&SpeechSynthesizer::didFinish, "finish"},
            {&SpeechSynthesizer::didCancel, "cancel"},
        };
        for (const auto &[signal, name] : names)
            QObject::connect(&synthesizer, signal, [this, name = name] { events << name; });
    }

    void speak(const QString &text)
    {
        SpeechUtterance utterance;
        utterance.text = text;
        utterance.language = QStringLiteral("zh-CN");
        synthesizer.speak(utterance);
    }
};

} // namespace

class TestSpeech : public QObject
{
    Q_OBJECT

private slots:
    void chineseSentenceSynthesisesToAudiblePcm();
    void receiverCanAbandonSynthesis();
    void rateScaleMapsOntoWordsPerMinute_data();
    void rateScaleMapsOntoWordsPerMinute();
    void splitForSpeech_data();
    void splitForSpeech();
    void streamDeviceWakesItsReaderAndEnds();
    void playsWhileSynthesisingAndReportsEachStep();
    void stopCancelsAtOnce();
    void speakingAgainCancelsTheFirstUtterance();
    void stalledReadingHoldsBackNeitherMemoryNorOtherReadings();
    void withoutOutputTheUtteranceEndsAtOnce_data();
    void withoutOutputTheUtteranceEndsAtOnce();
    void realOutputNeverHangs();
};

void TestSpeech::chineseSentenceSynthesisesToAudiblePcm()
{
    QVERIFY(EspeakSynthesis::hasVoice(QStringLiteral("cmn")));
    const int rate = EspeakSynthesis::sampleRate();
    QVERIFY(rate > 0);

    SynthesisRequest request;
    request.text = sentence;
    request.voice = EspeakSpeechSynthesizer::voiceName(QStringLiteral("zh-CN"));
    QCOMPARE(request.voice, QStringLiteral("cmn"));
    qint64 samples = 0;
    Peak peak;
    QVERIFY(EspeakSynthesis::synthesize(request, [&](std::span<const std::int16_t> block) {
        samples += qint64(block.size());
        peak.add(block);
        return true;
    }));
    // Seventeen syllables take seconds to say, and they are not silence.
    QVERIFY2(samples > 2 * rate, qPrintable(QString::number(samples)));
    QVERIFY2(peak.value > 3000, qPrintable(QString::number(peak.value)));
}

void TestSpeech::receiverCanAbandonSynthesis()
{
    SynthesisRequest request;
    request.text = sentence;
    request.voice = QStringLiteral("cmn");
    int blocks = 0;
    EspeakSynthesis::synthesize(request, [&](std::span<const std::int16_t>) {
        ++blocks;
        return false;
    });
    QCOMPARE(blocks, 1);
}

void TestSpeech::rateScaleMapsOntoWordsPerMinute_data()
{
    QTest::addColumn<float>("rate");
    QTest::addColumn<int>("wordsPerMinute");
    QTest::newRow("minimum") << minimumSpeechRate << 80;
    QTest::newRow("default is espeak-ng's normal pace") << defaultSpeechRate << 175;
    QTest::newRow("maximum") << maximumSpeechRate << 450;
    QTest::newRow("below the scale") << -1.0f << 80;
    QTest::newRow("above the scale") << 3.0f << 450;
}

void TestSpeech::rateScaleMapsOntoWordsPerMinute()
{
    QFETCH(float, rate);
    QFETCH(int, wordsPerMinute);
    QCOMPARE(EspeakSynthesis::wordsPerMinute(rate), wordsPerMinute);
}

void TestSpeech::splitForSpeech_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("short text whole") << QStringLiteral("你好。") << 60 << QStringList{"你好。"};
    QTest::newRow("sentences gathered up to the limit")
        << QStringLiteral("第一句。第二句。第三句。") << 8 << QStringList{"第一句。第二句。", "第三句。"};
    QTest::newRow("closing quote stays with its sentence")
        << QStringLiteral("他说：“好。”然后走了。") << 6 << QStringList{"他说：“好。”", "然后走了。"};
    QTest::newRow("no sentence end: after a comma")
        << QStringLiteral("一二三，四五六七八九") << 6 << QStringList{"一二三，", "四五六七八九"};
    QTest::newRow("no mark at all: at the limit")
        << QStringLiteral("一二三四五六七") << 3 << QStringList{"一二三", "四五六", "七"};
    QTest::newRow("never inside a surrogate pair")
        << QStringLiteral("ab😀cd") << 3 << QStringList{"ab", QStringLiteral("😀c"), "d"};
}

void TestSpeech::splitForSpeech()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QStringList, pieces);
    const QStringList actual = korva::speech::splitForSpeech(text, maxLength);
    QCOMPARE(actual, pieces);
    QCOMPARE(actual.join(QString()), text);
}

void TestSpeech::streamDeviceWakesItsReaderAndEnds()
{
    auto stream = std::make_shared<PcmStream>();
    PcmStreamDevice device(stream);
    QSignalSpy readyRead(&device, &QIODevice::readyRead);
    char buffer[16];

    QCOMPARE(device.read(buffer, sizeof buffer), 0);
    QVERIFY(!device.atEnd()); // nothing yet, but more to come

    const std::vector<std::int16_t> samples{1, -2, 3};
    std::unique_ptr<QThread> producer(QThread::create([&] {
        stream->append(samples);
        stream->close();
    }));
    producer->start();
    producer->wait();
    QTRY_VERIFY(readyRead.size() >= 1);
    QCOMPARE(device.bytesAvailable(), 6);
    QCOMPARE(device.read(buffer, sizeof buffer), 6);
    QCOMPARE(reinterpret_cast<const std::int16_t *>(buffer)[1], -2);
    QVERIFY(device.atEnd());

    // A reader that gave up stops the producer.
    stream->abandon();
    QVERIFY(!stream->append(samples));
}

void TestSpeech::playsWhileSynthesisingAndReportsEachStep()
{
    Rig rig;
    rig.output->playing = false;
    const QString longText = sentence.repeated(20);
    rig.speak(longText);
    QVERIFY(rig.synthesizer.isSpeaking());

    QTRY_COMPARE(rig.events, QStringList{"start"});
    QCOMPARE(rig.output->sampleRate, EspeakSynthesis::sampleRate());
    rig.output->pull();

    QVERIFY(rig.synthesizer.pauseImmediately());
    QVERIFY(rig.synthesizer.isPaused());
    QVERIFY(rig.synthesizer.isSpeaking());
    QVERIFY(!rig.synthesizer.pauseImmediately()); // already paused
    const qint64 playedBeforePause = rig.output->played.size();
    rig.output->pull();
    QCOMPARE(rig.output->played.size(), playedBeforePause); // nothing plays while paused

    rig.output->playing = true;
    QVERIFY(rig.synthesizer.continueSpeaking());
    QVERIFY(!rig.synthesizer.isPaused());
    QVERIFY(!rig.synthesizer.continueSpeaking()); // not paused any more

    QTRY_VERIFY_WITH_TIMEOUT(!rig.synthesizer.isSpeaking(), 20000);
    QCOMPARE(rig.events, (QStringList{"start", "pause", "continue", "finish"}));
    QCOMPARE(rig.output->state(), AudioOutput::State::Stopped);
    QCOMPARE(rig.output->starts, 1);
    // Playback began long before the last samples were made.
    QVERIFY(rig.output->availableAtStart > 0);
    QVERIFY(rig.output->availableAtStart < rig.output->played.size() / 2);
    QVERIFY(peakOf(rig.output->played) > 3000);
}

void TestSpeech::stopCancelsAtOnce()
{
    Rig rig;
    rig.output->playing = false;
    QVERIFY(!rig.synthesizer.pauseImmediately()); // nothing to pause
    rig.speak(sentence.repeated(20));
    QTRY_COMPARE(rig.events, QStringList{"start"});

    rig.synthesizer.stopImmediately();
    QVERIFY(!rig.synthesizer.isSpeaking());
    QVERIFY(!rig.synthesizer.isPaused());
    QCOMPARE(rig.events, (QStringList{"start", "cancel"}));
    QCOMPARE(rig.output->state(), AudioOutput::State::Stopped);

    // The rest of the synthesis comes to nothing: no late events. The
    // synthesis thread cuts the abandoned text short before it takes a later
    // one, so once a later reading has ended, anything the first could still
    // send has arrived.
    Rig later;
    later.speak(QStringLiteral("好的"));
    QTRY_VERIFY_WITH_TIMEOUT(!later.synthesizer.isSpeaking(), 10000);
    QCOMPARE(later.events, (QStringList{"start", "finish"}));
    QCOMPARE(rig.events, (QStringList{"start", "cancel"}));
}

void TestSpeech::speakingAgainCancelsTheFirstUtterance()
{
    Rig rig;
    rig.output->playing = false;
    rig.speak(sentence.repeated(20));
    QTRY_COMPARE(rig.events, QStringList{"start"});

    rig.output->playing = true;
    rig.speak(QStringLiteral("好的"));
    QCOMPARE(rig.events, (QStringList{"start", "cancel"}));
    QVERIFY(rig.synthesizer.isSpeaking());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.synthesizer.isSpeaking(), 10000);
    QCOMPARE(rig.events, (QStringList{"start", "cancel", "start", "finish"}));
    QCOMPARE(rig.output->starts, 2);
}

void TestSpeech::stalledReadingHoldsBackNeitherMemoryNorOtherReadings()
{
    // Six minutes of speech that nobody plays: synthesis stops a little
    // ahead of the reader instead of holding it all in memory.
    Rig stalled;
    stalled.output->playing = false;
    stalled.speak(sentence.repeated(60));
    QTRY_COMPARE(stalled.events, QStringList{"start"});

    Rig other;
    other.speak(QStringLiteral("好的"));
    QTRY_VERIFY_WITH_TIMEOUT(!other.synthesizer.isSpeaking(), 10000);
    QCOMPARE(other.events, (QStringList{"start", "finish"}));

    const qint64 bytesPerSecond = 2 * EspeakSynthesis::sampleRate();
    const qint64 aheadBytes = SynthesisQueue::bufferAheadSeconds * bytesPerSecond;
    QTRY_VERIFY_WITH_TIMEOUT(stalled.output->source()->bytesAvailable() >= aheadBytes, 10000);
    // A later reading of several segments takes turns with every text still
    // being made: had the stalled one gone on, it would have grown by a
    // segment for each of these.
    Rig later;
    later.speak(sentence.repeated(20));
    QTRY_VERIFY_WITH_TIMEOUT(!later.synthesizer.isSpeaking(), 10000);
    QCOMPARE(later.events, (QStringList{"start", "finish"}));
    const qint64 buffered = stalled.output->source()->bytesAvailable();
    QVERIFY2(buffered < (SynthesisQueue::bufferAheadSeconds + 30) * bytesPerSecond,
             qPrintable(QString::number(buffered)));
    QVERIFY(!stalled.output->source()->atEnd());
}

void TestSpeech::withoutOutputTheUtteranceEndsAtOnce_data()
{
    QTest::addColumn<FakeAudioOutput::Behaviour>("behaviour");
    QTest::newRow("no audio device") << FakeAudioOutput::Behaviour::NoDevice;
    QTest::newRow("output never leaves stopped") << FakeAudioOutput::Behaviour::NeverStarts;
}

void TestSpeech::withoutOutputTheUtteranceEndsAtOnce()
{
    QFETCH(FakeAudioOutput::Behaviour, behaviour);
    Rig rig(behaviour);
    rig.speak(sentence);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.synthesizer.isSpeaking(),
                             EspeakSpeechSynthesizer::outputStartTimeoutMs + 1000);
    QCOMPARE(rig.events, QStringList{"cancel"});
    QVERIFY(!rig.synthesizer.pauseImmediately());
}

void TestSpeech::realOutputNeverHangs()
{
    // Where there is an audio output the two syllables play and the reading
    // ends on its own; without one nothing starts and the person is told.
    korva::ReadAloudController controller;
    controller.speak(QStringLiteral("你好"));
    if (!korva::speech::AudioSinkOutput().hasDevice()) {
        QVERIFY(!controller.isSpeaking());
        QCOMPARE(controller.problem(), korva::speech::SpeechSynthesizer::noAudioOutputText());
        return;
    }
    QVERIFY(controller.isSpeaking());
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isSpeaking(), 10000);
    QVERIFY(controller.currentText().isEmpty());
}

KORVA_TEST_MAIN(TestSpeech)
#include "tst_speech.moc"
