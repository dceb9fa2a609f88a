#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

namespace korva::speech {

// PCM handed from the synthesis thread to the player: the producer appends
// samples and closes, the reader takes the bytes in order while more are
// still being made. Safe to use from both threads.
class PcmStream
{
public:
    // Runs on the producer's thread when bytes arrive for a reader that found
    // none, and when the stream closes. It must only schedule work elsewhere.
    using Wake = std::function<void()>;

    void setSampleRate(int rate);
    int sampleRate() const;

    // False once the reader has abandoned the stream: the producer should stop.
    bool append(std::span<const std::int16_t> samples);
    // No more samples will come.
    void close();
    void abandon();
    bool isAbandoned() const;

    // Copies up to maxSize bytes; 0 when nothing is buffered yet (or ever).
    qint64 read(char *data, qint64 maxSize);
    qint64 bytesAvailable() const;
    // Closed and every byte read.
    bool isDrained() const;

    void setWake(Wake wake);

private:
    void wakeReader(std::unique_lock<std::mutex> &lock);

    mutable std::mutex m_mutex;
    QByteArray m_data;
    qsizetype m_readPosition = 0;
    int m_sampleRate = 0;
    bool m_closed = false;
    bool m_abandoned = false;
    bool m_readerWaiting = true; // the first bytes always wake the reader
    Wake m_wake;
};

} // namespace korva::speech
