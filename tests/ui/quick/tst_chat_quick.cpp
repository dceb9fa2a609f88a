// Runs the Qt Quick Test cases of the chat screen and the shell in
// tests/ui/qml, with a ChatTestBackend as "backend".

#include "ChatTestBackend.h"
#include "QuickTestSetup.h"

#include <QtQuickTest>

class ChatQuickSetup : public korva::test::QuickTestSetup
{
    std::unique_ptr<QObject> makeBackend() override
    {
        return std::make_unique<korva::test::ChatTestBackend>();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(chat_quick, ChatQuickSetup)
