// Runs the Qt Quick Test cases of the write, tavern, persona and memory
// screens in tests/ui/qml-writing, with a WritingTestBackend as "backend".

#include "QuickTestSetup.h"
#include "WritingTestBackend.h"

#include <QtQuickTest>

class WritingQuickSetup : public korva::test::QuickTestSetup
{
    std::unique_ptr<QObject> makeBackend() override
    {
        return std::make_unique<korva::test::WritingTestBackend>();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(writing_quick, WritingQuickSetup)
