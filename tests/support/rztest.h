#pragma once
// Test entry point: every test runs with Qt's test-mode standard paths inside its own HOME,
// so no test touches the user's real data folder or another test's files.
#include <QApplication>
#include <QStandardPaths>
#include <QStringList>
#include <QtTest>

namespace rztest {
// The machine code every test runs with, in place of the hardware address of an interface of the
// machine's (a build machine may have none); a test that needs another sets it with
// SetMacAddrForTests.
extern const QString kMachineCode;

// CTest's code for a test that ran nothing (SKIP_RETURN_CODE where the tests are declared).
constexpr int kSkippedExit = 77;

// QTest::qExec with kMachineCode set, but a run that checked nothing ends with kSkippedExit
// instead of a pass: its initTestCase skipped, or every case besides set-up and tear-down did (no
// X server, no bus, no keyring). A skipped row or function beside one that ran still passes, and
// a failure stays a failure. Where the arguments already choose the output, they are passed as
// they are and no skip is told apart.
int Exec(QObject* test, int argc, char** argv);
int Exec(QObject* test, const QStringList& arguments);

// While one lives, the requests made on the GUI thread are the test's own (a fixture signing in
// or loading the disk), not the client's: the check lets them pass.
class OwnRequests {
public:
    OwnRequests();
    ~OwnRequests();
    OwnRequests(const OwnRequests&) = delete;
    OwnRequests& operator=(const OwnRequests&) = delete;
};

// The tests' application object: a service request made on the GUI thread fails the test that
// made it when the client made it: from anything the event loop hands it (input, a timer, a
// queued call), or while widgets exist; outside a test function (a helper program) it ends the
// program. Service tests, which have no widgets and call the service from their test functions,
// pass, and so do OwnRequests. A window's call that starts to wait while another one waits fails
// the test too.
class CheckedApplication : public QApplication {
public:
    CheckedApplication(int& argc, char** argv);
    ~CheckedApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
};
}  // namespace rztest

#define RZ_TEST_MAIN(TestClass)                                  \
    int main(int argc, char* argv[])                             \
    {                                                            \
        QStandardPaths::setTestModeEnabled(true);                \
        rztest::CheckedApplication app(argc, argv);              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                 \
        TestClass tc;                                            \
        QTEST_SET_MAIN_SOURCE_PATH                               \
        return rztest::Exec(&tc, argc, argv);                    \
    }
