#pragma once
// A real HTTP proxy (tinyproxy) on a free loopback port, for the proxy paths of a test, and a
// proxy address that accepts connections and never answers.
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

class TinyProxy {
public:
    ~TinyProxy() { stop(); }

    bool start();
    void stop();

    // What tinyproxy logged so far: a line per connection and per request it carried.
    QString log() const;

    quint16 port = 0;

private:
    bool waitListening();

    QTemporaryDir dir;
    QProcess process;
};

// Takes connections and holds them without a byte of answer, like a proxy that hangs. What
// arrives is kept (while an event loop runs), so a test can see what was sent to a proxy.
class SilentProxy {
public:
    bool start();
    quint16 port() const { return server.serverPort(); }
    QByteArray received() const { return bytes; }

private:
    QTcpServer server;
    QByteArray bytes;
};

// A loopback port that nothing listens on.
quint16 ClosedLoopbackPort();
