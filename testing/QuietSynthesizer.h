#pragma once

#include "speech/SpeechSynthesizer.h"

namespace korva::test {

// A voice that makes no sound and never finishes by itself: it speaks from
// speak() until it is stopped, so screens can be looked at mid-reading.
class QuietSynthesizer : public speech::SpeechSynthesizer
{
    Q_OBJECT

public:
    using SpeechSynthesizer::SpeechSynthesizer;

    bool hasVoice(const QString &) const override { return true; }
    void speak(const speech::SpeechUtterance &) override
    {
        m_speaking = true;
        m_paused = false;
        emit didStart();
    }
    bool pauseImmediately() override
    {
        if (!m_speaking || m_paused)
            return false;
        m_paused = true;
        emit didPause();
        return true;
    }
    bool continueSpeaking() override
    {
        if (!m_paused)
            return false;
        m_paused = false;
        emit didContinue();
        return true;
    }
    void stopImmediately() override
    {
        m_speaking = false;
        m_paused = false;
        emit didCancel();
    }
    bool isSpeaking() const override { return m_speaking; }
    bool isPaused() const override { return m_paused; }
    QString unavailableReason() const override { return m_unavailable; }

    // As on a machine without audio output.
    void makeUnavailable(const QString &reason) { m_unavailable = reason; }

private:
    QString m_unavailable;
    bool m_speaking = false;
    bool m_paused = false;
};

} // namespace korva::test
