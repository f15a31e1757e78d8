#pragma once
// Test entry point: every test runs with Qt's test-mode standard paths inside its own HOME,
// so no test touches the user's real data folder or another test's files.
#include <QApplication>
#include <QStandardPaths>
#include <QtTest>

#define RZ_TEST_MAIN(TestClass)                                  \
    int main(int argc, char* argv[])                             \
    {                                                            \
        QStandardPaths::setTestModeEnabled(true);                \
        QApplication app(argc, argv);                            \
        app.setAttribute(Qt::AA_Use96Dpi, true);                 \
        TestClass tc;                                            \
        QTEST_SET_MAIN_SOURCE_PATH                               \
        return QTest::qExec(&tc, argc, argv);                    \
    }
