// Runs the Qt Quick Test cases of the channel, usage, export and import
// screens in tests/ui/qml-tools, with a ToolsTestBackend as "backend".

#include "QuickTestSetup.h"
#include "ToolsTestBackend.h"

#include <QDir>
#include <QtQuickTest>

class ToolsQuickSetup : public korva::test::QuickTestSetup
{
    // The import screen's store opens the default app folder, and exports go
    // to the temporary folder: throwaway ones both.
    void useScratchFolder(const QTemporaryDir &scratch) override
    {
        qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toUtf8());
        qputenv("TMPDIR", scratch.filePath(QStringLiteral("tmp")).toUtf8());
        QDir().mkpath(scratch.filePath(QStringLiteral("tmp")));
    }

    std::unique_ptr<QObject> makeBackend() override
    {
        return std::make_unique<korva::test::ToolsTestBackend>();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tools_quick, ToolsQuickSetup)
