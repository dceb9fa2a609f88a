#include "speech/PcmStream.h"

#include <algorithm>
#include <cstring>

namespace korva::speech {

namespace {
// Bytes already played are dropped once they are this many and make up
// most of the buffer, so a long reading does not keep all of its audio.
constexpr qsizetype compactionThreshold = 1 << 20;
} // namespace

void PcmStream::setSampleRate(int rate)
{
    std::lock_guard lock(m_mutex);
    m_sampleRate = rate;
}

int PcmStream::sampleRate() const
{
    std::lock_guard lock(m_mutex);
    return m_sampleRate;
}

bool PcmStream::append(std::span<const std::int16_t> samples)
{
    std::unique_lock lock(m_mutex);
    if (m_abandoned)
        return false;
    if (m_closed || samples.empty())
        return true;
    m_data.append(reinterpret_cast<const char *>(samples.data()), qsizetype(samples.size_bytes()));
    if (m_readerWaiting)
        wakeReader(lock);
    return true;
}

void PcmStream::close()
{
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return;
    m_closed = true;
    wakeReader(lock);
}

void PcmStream::abandon()
{
    std::lock_guard lock(m_mutex);
    m_abandoned = true;
    m_data.clear();
    m_readPosition = 0;
}

bool PcmStream::isAbandoned() const
{
    std::lock_guard lock(m_mutex);
    return m_abandoned;
}

qint64 PcmStream::read(char *data, qint64 maxSize)
{
    std::lock_guard lock(m_mutex);
    const qint64 count = std::min<qint64>(maxSize, m_data.size() - m_readPosition);
    if (count <= 0) {
        m_readerWaiting = !m_closed;
        return 0;
    }
    std::memcpy(data, m_data.constData() + m_readPosition, size_t(count));
    m_readPosition += count;
    if (m_readPosition >= compactionThreshold && m_readPosition * 2 >= m_data.size()) {
        m_data.remove(0, m_readPosition);
        m_readPosition = 0;
    }
    return count;
}

qint64 PcmStream::bytesAvailable() const
{
    std::lock_guard lock(m_mutex);
    return m_data.size() - m_readPosition;
}

bool PcmStream::isDrained() const
{
    std::lock_guard lock(m_mutex);
    return m_closed && m_readPosition == m_data.size();
}

void PcmStream::setWake(Wake wake)
{
    std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
}

void PcmStream::wakeReader(std::unique_lock<std::mutex> &lock)
{
    // Called under the lock on purpose: setWake({}) from the reader's side
    // then cannot return while a wake for a dying reader is half done.
    Q_UNUSED(lock);
    m_readerWaiting = false;
    if (m_wake)
        m_wake();
}

} // namespace korva::speech
