#pragma once

#include <QObject>

class QIODevice;

namespace korva::speech {

// Plays 16-bit mono PCM pulled from a device. States follow the usual
// audio-sink life: Active while playing, Suspended when paused, Idle when
// the source had nothing more to give, Stopped before start and after stop.
class AudioOutput : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Stopped,
        Active,
        Suspended,
        Idle
    };
    Q_ENUM(State)

    using QObject::QObject;

    // Starts pulling from source (which must outlive the playback). False when
    // there is no audio output to play on.
    virtual bool start(QIODevice *source, int sampleRate) = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual State state() const = 0;
    // Whether the machine has any device to play on at all.
    virtual bool hasDevice() const { return true; }

signals:
    void stateChanged(korva::speech::AudioOutput::State state);
};

} // namespace korva::speech
