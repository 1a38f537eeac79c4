#pragma once

#include "app/application.h"

#include <QTemporaryDir>
#include <QTest>

// Like QTEST_MAIN, but with the program's own application object, so that
// the tests see the same title and error box as the program. The user's
// configuration and state folders are scratch folders: no test reads or
// writes the real list file or rescue files.
#define QUILLNEST_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char **argv) {                                                              \
        QTemporaryDir configHome;                                                                  \
        if (!configHome.isValid() || !qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit())) \
            qFatal("no scratch configuration folder");                                             \
        QTemporaryDir stateHome;                                                                   \
        if (!stateHome.isValid() || !qputenv("XDG_STATE_HOME", stateHome.path().toLocal8Bit()))    \
            qFatal("no scratch state folder");                                                     \
        Application app(argc, argv);                                                               \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
