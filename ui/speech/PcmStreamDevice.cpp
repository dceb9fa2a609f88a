/*
 * Adapts a PcmStream to QIODevice: reads and the end test go straight to the stream, and its wake
 * callback comes back as readyRead through the device's event loop.
 */
#include "speech/PcmStreamDevice.h"

namespace korva::speech {

PcmStreamDevice::PcmStreamDevice(std::shared_ptr<PcmStream> stream, QObject *parent)
    : QIODevice(parent)
    , m_stream(std::move(stream))
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // The wake runs on the producer's thread: hop to ours before signalling.
    m_stream->setWake([this] {
        QMetaObject::invokeMethod(
            this, [this] { emit readyRead(); }, Qt::QueuedConnection);
    });
}

PcmStreamDevice::~PcmStreamDevice()
{
    // The wake captures this, and the shared stream may outlive the device.
    m_stream->setWake({});
}

bool PcmStreamDevice::isSequential() const
{
    return true;
}

qint64 PcmStreamDevice::bytesAvailable() const
{
    // The base count adds bytes QIODevice holds itself, such as those from ungetChar.
    return m_stream->bytesAvailable() + QIODevice::bytesAvailable();
}

bool PcmStreamDevice::atEnd() const
{
    return m_stream->isDrained();
}

qint64 PcmStreamDevice::readData(char *data, qint64 maxSize)
{
    return m_stream->read(data, maxSize);
}

qint64 PcmStreamDevice::writeData(const char *, qint64)
{
    return -1;
}

} // namespace korva::speech
