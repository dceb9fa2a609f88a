#pragma once

#include "speech/PcmStream.h"

#include <QIODevice>

#include <memory>

namespace korva::speech {

// Read-only sequential device over a PcmStream, for an audio sink to pull
// from on the thread the device lives on. It emits readyRead when bytes
// arrive after a read found none, and when the stream closes.
class PcmStreamDevice : public QIODevice
{
    Q_OBJECT

public:
    explicit PcmStreamDevice(std::shared_ptr<PcmStream> stream, QObject *parent = nullptr);
    ~PcmStreamDevice() override;

    bool isSequential() const override;
    qint64 bytesAvailable() const override;
    bool atEnd() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    std::shared_ptr<PcmStream> m_stream;
};

} // namespace korva::speech
