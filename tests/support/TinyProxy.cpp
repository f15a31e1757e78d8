/*
 * Runs tinyproxy as a child process on a loopback port found by briefly binding port 0, and offers
 * a listener that only records the bytes it receives. start writes a fresh configuration for each
 * attempt and tries up to five ports, because a port freed by ClosedLoopbackPort can be taken
 * again before tinyproxy binds it.
 */
#include "TinyProxy.h"

#include <QFile>
#include <QTcpSocket>

bool TinyProxy::start()
{
    if (!dir.isValid())
        return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        port = ClosedLoopbackPort();
        if (port == 0)
            return false;
        const QString conf = dir.filePath(QStringLiteral("tinyproxy.conf"));
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(QStringLiteral("Port %1\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                                  "LogLevel Connect\nLogFile \"%2\"\n")
                       .arg(port)
                       .arg(dir.filePath(QStringLiteral("tinyproxy.log")))
                       .toUtf8());
        file.close();
        // -d keeps tinyproxy in the foreground, so process tracks the proxy itself.
        process.start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), conf});
        if (!process.waitForStarted(5000))
            return false;
        if (waitListening())
            return true;
        // The process ended or never listened; it is stopped and the next attempt picks a new
        // port.
        stop();
    }
    return false;
}

void TinyProxy::stop()
{
    // A polite terminate first, then kill if it has not ended within five seconds.
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
}

QString TinyProxy::log() const
{
    QFile file(dir.filePath(QStringLiteral("tinyproxy.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool TinyProxy::waitListening()
{
    // Up to 100 tries of a 100 ms connect; waitForFinished(50) pauses between tries and ends the
    // loop early when the proxy exits.
    for (int i = 0; i < 100 && process.state() == QProcess::Running; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(100))
            return true;
        process.waitForFinished(50);
    }
    return false;
}

bool SilentProxy::start()
{
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
        // Bytes from every connection go into one buffer in arrival order.
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { bytes += socket->readAll(); });
        }
    });
    return server.listen(QHostAddress::LocalHost, 0);
}

quint16 ClosedLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    // Closing frees the port, so nothing listens on it right after; another process may still take
    // it later.
    probe.close();
    return port;
}
