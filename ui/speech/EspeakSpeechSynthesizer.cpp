#include "speech/EspeakSpeechSynthesizer.h"

#include "speech/AudioSinkOutput.h"
#include "speech/EspeakSynthesis.h"
#include "speech/PcmStream.h"
#include "speech/PcmStreamDevice.h"
#include "speech/SynthesisQueue.h"

namespace korva::speech {

EspeakSpeechSynthesizer::EspeakSpeechSynthesizer(QObject *parent)
    : EspeakSpeechSynthesizer(std::make_unique<AudioSinkOutput>(), parent)
{ }

EspeakSpeechSynthesizer::EspeakSpeechSynthesizer(std::unique_ptr<AudioOutput> output, QObject *parent)
    : SpeechSynthesizer(parent)
    , m_output(std::move(output))
{
    connect(m_output.get(), &AudioOutput::stateChanged, this, &EspeakSpeechSynthesizer::onOutputStateChanged);
    m_outputStartTimer.setSingleShot(true);
    m_outputStartTimer.setInterval(outputStartTimeoutMs);
    connect(&m_outputStartTimer, &QTimer::timeout, this, &EspeakSpeechSynthesizer::onOutputStartTimeout);
}

EspeakSpeechSynthesizer::~EspeakSpeechSynthesizer()
{
    m_output->disconnect(this);
    m_output->stop();
    if (m_stream)
        m_stream->abandon();
    delete m_device;
}

QString EspeakSpeechSynthesizer::unavailableReason() const
{
    return m_output->hasDevice() ? QString() : noAudioOutputText();
}

bool EspeakSpeechSynthesizer::hasVoice(const QString &language) const
{
    return !language.isEmpty() && EspeakSynthesis::hasVoice(voiceName(language));
}

QString EspeakSpeechSynthesizer::voiceName(const QString &language)
{
    const QString code = language.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (code == QLatin1String("zh") || code == QLatin1String("zh-cn") || code == QLatin1String("zh-hans")
        || code == QLatin1String("zh-hans-cn"))
        return QStringLiteral("cmn");
    return code;
}

void EspeakSpeechSynthesizer::speak(const SpeechUtterance &utterance)
{
    stopImmediately();

    m_stream = std::make_shared<PcmStream>();
    m_device = new PcmStreamDevice(m_stream, this);
    connect(m_device, &QIODevice::readyRead, this, &EspeakSpeechSynthesizer::onPcmReady);
    m_phase = Phase::Preparing;
    m_started = false;
    m_paused = false;

    SynthesisRequest request;
    request.text = utterance.text;
    if (!utterance.language.isEmpty())
        request.voice = voiceName(utterance.language);
    request.wordsPerMinute = EspeakSynthesis::wordsPerMinute(utterance.rate);
    request.pitch = EspeakSynthesis::pitch(utterance.pitchMultiplier);
    SynthesisQueue::submit(std::move(request), m_stream);
}

bool EspeakSpeechSynthesizer::pauseImmediately()
{
    if (m_phase != Phase::Playing || m_paused)
        return false;
    m_output->suspend();
    if (m_output->state() != AudioOutput::State::Suspended)
        return false;
    m_paused = true;
    return true;
}

bool EspeakSpeechSynthesizer::continueSpeaking()
{
    if (m_phase != Phase::Playing || !m_paused)
        return false;
    m_output->resume();
    if (m_output->state() == AudioOutput::State::Suspended)
        return false;
    m_paused = false;
    return true;
}

void EspeakSpeechSynthesizer::stopImmediately()
{
    if (m_phase != Phase::Idle)
        endUtterance(&SpeechSynthesizer::didCancel);
}

bool EspeakSpeechSynthesizer::isSpeaking() const
{
    return m_phase != Phase::Idle;
}

bool EspeakSpeechSynthesizer::isPaused() const
{
    return m_paused;
}

void EspeakSpeechSynthesizer::onPcmReady()
{
    if (m_phase == Phase::Preparing) {
        if (m_device->bytesAvailable() > 0)
            startPlayback();
        else if (m_device->atEnd())
            endUtterance(&SpeechSynthesizer::didFinish); // nothing to say
    } else if (m_phase == Phase::Playing && m_outputState == AudioOutput::State::Idle && m_device->atEnd()) {
        // The output ran dry before the last samples were made; now they are all played.
        endUtterance(&SpeechSynthesizer::didFinish);
    }
}

void EspeakSpeechSynthesizer::startPlayback()
{
    m_phase = Phase::Playing;
    m_outputState = AudioOutput::State::Stopped;
    m_outputStartTimer.start();
    if (!m_output->start(m_device, m_stream->sampleRate()) && m_phase == Phase::Playing)
        endUtterance(&SpeechSynthesizer::didCancel);
}

void EspeakSpeechSynthesizer::onOutputStartTimeout()
{
    if (m_phase == Phase::Playing && !m_started)
        endUtterance(&SpeechSynthesizer::didCancel);
}

void EspeakSpeechSynthesizer::onOutputStateChanged(AudioOutput::State state)
{
    if (m_phase != Phase::Playing || state == m_outputState)
        return;
    const AudioOutput::State previous = m_outputState;
    m_outputState = state;

    if (state == AudioOutput::State::Stopped) {
        // Stopped without our asking: the output failed.
        endUtterance(&SpeechSynthesizer::didCancel);
        return;
    }
    if (!m_started) {
        m_started = true;
        m_outputStartTimer.stop();
        emit didStart();
    }
    if (state == AudioOutput::State::Suspended) {
        m_paused = true;
        emit didPause();
        return;
    }
    if (previous == AudioOutput::State::Suspended) {
        m_paused = false;
        emit didContinue();
    }
    // Idle with samples still to come is a gap in the supply, not the end.
    if (state == AudioOutput::State::Idle && m_device->atEnd())
        endUtterance(&SpeechSynthesizer::didFinish);
}

void EspeakSpeechSynthesizer::endUtterance(void (SpeechSynthesizer::*report)())
{
    m_phase = Phase::Idle;
    m_paused = false;
    m_outputStartTimer.stop();
    m_output->stop();
    m_stream->abandon();
    m_stream.reset();
    m_device->disconnect(this);
    // Later: we may be inside one of the device's own signals.
    m_device->deleteLater();
    m_device = nullptr;
    emit(this->*report)();
}

} // namespace korva::speech
