#pragma once

#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QTest>

// Like QTEST_GUILESS_MAIN, but with Qt's Chinese strings loaded as in the app,
// so transport errors are checked in the language the user reads.
#define KORVA_TEST_MAIN(TestObject)                                                                          \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        QCoreApplication app(argc, argv);                                                                    \
        korva::platform::installQtChineseTranslation(app);                                                   \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
