// Runs the Qt Quick Test cases of the session list, More and settings
// screens in tests/ui/qml-library, with a LibraryTestBackend as "backend".

#include "LibraryTestBackend.h"
#include "QuickTestSetup.h"

#include <QCoreApplication>
#include <QtQuickTest>

#include <ctime>

class LibraryQuickSetup : public korva::test::QuickTestSetup
{
    // Exports go to the Documents folder of a throwaway home; the app folder
    // is a throwaway one too.
    void useScratchFolder(const QTemporaryDir &home) override
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral(".local/share")).toUtf8());
        // Times are shown in local time: a zone away from UTC shows that they
        // are converted.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    }

    std::unique_ptr<QObject> makeBackend() override
    {
        return std::make_unique<korva::test::LibraryTestBackend>();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(library_quick, LibraryQuickSetup)
