#pragma once

#include "speech/SpeechUtterance.h"

#include <QObject>

namespace korva::speech {

// A text-to-speech engine that speaks one utterance at a time. Its signals
// may be emitted on any thread; listeners should connect with a queued
// connection and read the state again when one arrives.
class SpeechSynthesizer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether a voice for the language (e.g. "zh-CN", "en-US") is installed.
    virtual bool hasVoice(const QString &language) const = 0;

    // Starts speaking; an utterance under way is cancelled first.
    virtual void speak(const SpeechUtterance &utterance) = 0;
    // Pauses at once; false when there is nothing to pause or the engine refuses.
    virtual bool pauseImmediately() = 0;
    // Continues a paused utterance; false when not paused or refused.
    virtual bool continueSpeaking() = 0;
    // Ends the utterance at once (reported as a cancel).
    virtual void stopImmediately() = 0;

    // True from speak() until the utterance finishes or is cancelled, also while paused.
    virtual bool isSpeaking() const = 0;
    virtual bool isPaused() const = 0;

    // Why nothing could be heard now (no audio output, for one); "" when
    // speaking can go ahead.
    virtual QString unavailableReason() const { return {}; }
    static QString noAudioOutputText() { return QStringLiteral("没有可用的音频输出设备"); }

signals:
    void didStart();
    void didPause();
    void didContinue();
    void didFinish();
    void didCancel();
};

} // namespace korva::speech
