#pragma once

#include "app/application.h"

#include <QTest>

// Like QTEST_MAIN, but with the program's own application object, so that
// the tests see the same title and error box as the program.
#define QUILLNEST_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char **argv) {                                                              \
        Application app(argc, argv);                                                               \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
