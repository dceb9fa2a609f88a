#pragma once

#include "speech/AudioOutput.h"
#include "speech/SpeechSynthesizer.h"

#include <QTimer>

#include <memory>

namespace korva::speech {

class PcmStream;
class PcmStreamDevice;

// Speaks with espeak-ng: the text is synthesised on the synthesis thread and
// played as the first PCM arrives, while the rest is still being made. The
// events follow the audio output's states. When there is no audio output,
// or it never starts playing, the utterance is cancelled rather than left
// hanging.
class EspeakSpeechSynthesizer : public SpeechSynthesizer
{
    Q_OBJECT

public:
    // How long an output may stay stopped after start before we give up on it.
    static constexpr int outputStartTimeoutMs = 1000;

    explicit EspeakSpeechSynthesizer(QObject *parent = nullptr);
    explicit EspeakSpeechSynthesizer(std::unique_ptr<AudioOutput> output, QObject *parent = nullptr);
    ~EspeakSpeechSynthesizer() override;

    bool hasVoice(const QString &language) const override;
    void speak(const SpeechUtterance &utterance) override;
    bool pauseImmediately() override;
    bool continueSpeaking() override;
    void stopImmediately() override;
    bool isSpeaking() const override;
    bool isPaused() const override;
    QString unavailableReason() const override;

    // The espeak-ng voice that speaks a language: "cmn" for Mandarin, else
    // the language code in lower case ("en-us").
    static QString voiceName(const QString &language);

private:
    enum class Phase {
        Idle,
        Preparing, // synthesis under way, nothing played yet
        Playing, // the output has been started
    };

    void onPcmReady();
    void onOutputStateChanged(AudioOutput::State state);
    void onOutputStartTimeout();
    void startPlayback();
    void endUtterance(void (SpeechSynthesizer::*report)());

    std::unique_ptr<AudioOutput> m_output;
    std::shared_ptr<PcmStream> m_stream;
    PcmStreamDevice *m_device = nullptr;
    QTimer m_outputStartTimer;
    Phase m_phase = Phase::Idle;
    AudioOutput::State m_outputState = AudioOutput::State::Stopped;
    bool m_started = false;
    bool m_paused = false;
};

} // namespace korva::speech
