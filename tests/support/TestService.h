#pragma once
// The stand-in service for a test: started on free loopback ports in a temporary folder, with
// the client's service.ini written there and REZMO_SERVICE_CONFIG pointing at it. Create it
// before the client's first request (the client reads its configuration once).
#include "DevServer.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Faults go into the tests' data tables.
Q_DECLARE_METATYPE(rzdev::Fault)

class TestService {
public:
    TestService();
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    bool isValid() const { return started_; }
    QString error() const { return error_; }
    rzdev::DevServer& server() { return server_; }
    rzdev::DevServer* operator->() { return &server_; }

    QString account() const { return QString::fromUtf8(rzdev::DevServer::DefaultAccount); }
    QString password() const { return QString::fromUtf8(rzdev::DevServer::DefaultPassword); }
    QString uid() const { return QString::fromUtf8(rzdev::DevServer::DefaultUid); }
    QString configPath() const { return configPath_; }

    // A fresh folder for the test's local files, removed with the fixture.
    QString localDir() const;
    // Writes bytes to localDir()/relPath, making the folders on the way. Returns the full path.
    QString makeFile(const QString& relPath, const QByteArray& bytes) const;
    // A file of `size` bytes: a repeating pattern (so wrong offsets show), or sparse zeros for
    // sizes where writing would be slow (`sparse`). Returns the full path, "" on failure.
    QString makeFileOfSize(const QString& relPath, qint64 size, bool sparse = false) const;
    // Entries relative to localDir(): "dir/" makes a folder, "dir/file.txt" a small file whose
    // content is its own path. Returns localDir().
    QString makeTree(const QStringList& entries) const;

    static QByteArray sha1OfFile(const QString& path);  // hex, streamed; empty when unreadable

private:
    QTemporaryDir dir_;
    rzdev::DevServer server_;
    QString configPath_;
    QString error_;
    bool started_ = false;
};

namespace rztest {
// A form field of a logged request, "<missing>" when it has none.
QString Part(const rzdev::LoggedRequest& request, const char* name);
// The fault that makes the stand-in answer `code` (no usable answer: a body that is not JSON).
rzdev::Fault FaultFor(int code);
// Every entry below a local folder, relative to it, sorted.
QStringList LocalTree(const QString& root);
}  // namespace rztest
