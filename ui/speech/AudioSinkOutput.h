#pragma once

#include "speech/AudioOutput.h"

#include <QPointer>

class QAudioSink;

namespace korva::speech {

// Plays through Qt Multimedia on the system's default audio output, with a
// fresh sink for every start.
class AudioSinkOutput : public AudioOutput
{
    Q_OBJECT

public:
    using AudioOutput::AudioOutput;
    ~AudioSinkOutput() override;

    bool start(QIODevice *source, int sampleRate) override;
    bool hasDevice() const override;
    void suspend() override;
    void resume() override;
    void stop() override;
    State state() const override;

private:
    void release();

    QPointer<QAudioSink> m_sink;
};

} // namespace korva::speech
