#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

class QQmlEngine;

namespace korva::test {

// What every runner of the screens' Qt Quick Test cases does: points what the
// screens write at a throwaway folder, loads Qt's Chinese texts, configures
// the app's look and hands the cases a backend as the context property
// "backend". A runner says which backend, and where the throwaway folder goes.
class QuickTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);
    void cleanupTestCase();

protected:
    // By default the app folder goes under `scratch`.
    virtual void useScratchFolder(const QTemporaryDir &scratch);
    virtual std::unique_ptr<QObject> makeBackend() = 0;

private:
    QTemporaryDir m_scratch;
    std::unique_ptr<QObject> m_backend;
};

} // namespace korva::test
