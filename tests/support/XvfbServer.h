#pragma once
// A private X server for a test that needs a real one (clipboard, screenshots): Xvfb on a free
// display it picks itself, started before the application object and stopped with the fixture.
#include "rztest.h"

#include <QByteArray>
#include <sys/types.h>

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts Xvfb and points DISPLAY and the Qt platform at it; false when Xvfb is not installed
    // or did not come up (the environment is then left as it was).
    bool Start();
    bool IsRunning() const { return pid > 0; }
    QByteArray Display() const { return display; }

private:
    void Stop();

    pid_t pid = -1;
    QByteArray display;
};

// main() of a test that runs on an X server of its own: Xvfb starts before the application (a
// test whose server did not come up skips), and the test's own `xserver` points at it.
#define RZ_XVFB_TEST_MAIN(TestClass)                 \
    int main(int argc, char* argv[])                 \
    {                                                \
        QStandardPaths::setTestModeEnabled(true);    \
        XvfbServer server;                           \
        server.Start();                              \
        xserver = &server;                           \
        rztest::CheckedApplication app(argc, argv);  \
        app.setAttribute(Qt::AA_Use96Dpi, true);     \
        TestClass test;                              \
        return rztest::Exec(&test, argc, argv);      \
    }

// The opening of a case that needs the private X server: it skips where Xvfb did not come up
// and checks that Qt runs on it.
#define RZ_SKIP_UNLESS_XVFB(server)                                     \
    do {                                                                \
        if (!(server)->IsRunning())                                     \
            QSKIP("Xvfb is not installed");                             \
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));      \
    } while (false)
