#include "speech/AudioSinkOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace korva::speech {

namespace {

AudioOutput::State fromSinkState(QAudio::State state)
{
    switch (state) {
    case QAudio::ActiveState:
        return AudioOutput::State::Active;
    case QAudio::SuspendedState:
        return AudioOutput::State::Suspended;
    case QAudio::IdleState:
        return AudioOutput::State::Idle;
    case QAudio::StoppedState:
        break;
    }
    return AudioOutput::State::Stopped;
}

} // namespace

AudioSinkOutput::~AudioSinkOutput()
{
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
    }
}

bool AudioSinkOutput::hasDevice() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool AudioSinkOutput::start(QIODevice *source, int sampleRate)
{
    release();
    // With no audio server there is no default output, and a sink made on
    // the null device would never leave the stopped state.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || sampleRate <= 0)
        return false;

    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);

    m_sink = new QAudioSink(device, format, this);
    connect(m_sink, &QAudioSink::stateChanged, this,
            [this](QAudio::State state) { emit stateChanged(fromSinkState(state)); });
    m_sink->start(source);
    if (m_sink->error() != QAudio::NoError && m_sink->state() == QAudio::StoppedState) {
        release();
        return false;
    }
    return true;
}

void AudioSinkOutput::suspend()
{
    if (m_sink)
        m_sink->suspend();
}

void AudioSinkOutput::resume()
{
    if (m_sink)
        m_sink->resume();
}

void AudioSinkOutput::stop()
{
    if (!m_sink)
        return;
    m_sink->stop();
    release();
}

AudioOutput::State AudioSinkOutput::state() const
{
    return m_sink ? fromSinkState(m_sink->state()) : State::Stopped;
}

void AudioSinkOutput::release()
{
    if (!m_sink)
        return;
    m_sink->disconnect(this);
    // A stopped sink lets go of its source before the source goes away.
    m_sink->stop();
    // Later: this may run inside one of the sink's own signals.
    m_sink->deleteLater();
    m_sink = nullptr;
}

} // namespace korva::speech
