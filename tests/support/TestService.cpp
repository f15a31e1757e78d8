/*
 * Starts the test service in a temporary folder, writes the client's service.ini beside it and
 * points REZMO_SERVICE_CONFIG at that file, then offers helpers that fill a local folder with
 * files and hash them. The constructor stops at the first step that fails, leaving error_ set and
 * isValid() false. The destructor stops the server and unsets the variable either way. The rztest
 * helpers read fields of logged requests, turn result codes into faults and list local trees.
 */
#include "TestService.h"

#include "RZResultCodes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
// The server keeps its data in a "service-data" subfolder; this runs in the initializer list, so
// dir_ must be declared before server_ for its path to exist.
rzdev::DevServer::Options optionsIn(const QTemporaryDir& dir)
{
    rzdev::DevServer::Options options;
    options.dataDir = QDir(dir.path()).filePath(QStringLiteral("service-data")).toStdString();
    return options;
}

constexpr qint64 kPatternBlock = 1 << 20;
}  // namespace

TestService::TestService() : server_(optionsIn(dir_))
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    if (!server_.start()) {
        error_ = QString::fromStdString(server_.lastError());
        return;
    }
    configPath_ = QDir(dir_.path()).filePath(QStringLiteral("service.ini"));
    if (!server_.writeServiceIni(configPath_.toStdString())) {
        error_ = QStringLiteral("cannot write ") + configPath_;
        return;
    }
    // Set only once the ini file has been written, so the variable never names a file that failed
    // to write.
    qputenv("REZMO_SERVICE_CONFIG", QFile::encodeName(configPath_));
    // This "local" folder is the one localDir() returns.
    QDir(dir_.path()).mkpath(QStringLiteral("local"));
    started_ = true;
}

TestService::~TestService()
{
    server_.stop();
    qunsetenv("REZMO_SERVICE_CONFIG");
}

QString TestService::localDir() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("local"));
}

QString TestService::makeFile(const QString& relPath, const QByteArray& bytes) const
{
    const QString path = QDir(localDir()).filePath(relPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Returns empty when opening fails or the write is short; a partial file may then stay on
    // disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QString TestService::makeFileOfSize(const QString& relPath, qint64 size, bool sparse) const
{
    const QString path = QDir(localDir()).filePath(relPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // resize extends the file with zeros without writing them; empty is returned when it fails.
    if (sparse)
        return file.resize(size) ? path : QString();
    // The 1 << 20 byte base block is filled once; each chunk written is a prefix of it whose first
    // byte is the block number's low 8 bits. Example: 2.5 MiB gives chunks of 1 MiB, 1 MiB and 0.5
    // MiB starting with bytes 0, 1 and 2.
    QByteArray block(kPatternBlock, Qt::Uninitialized);
    for (qint64 i = 0; i < kPatternBlock; ++i)
        block[i] = static_cast<char>((i * 31 + i / 251) & 0xff);
    qint64 blockNo = 0;
    // A size of zero writes nothing and still returns the path of the empty file.
    for (qint64 written = 0; written < size; ++blockNo) {
        // Each block differs a little, so a block sent twice or out of place changes the hash.
        QByteArray chunk = block.left(static_cast<int>(std::min(kPatternBlock, size - written)));
        chunk[0] = static_cast<char>(blockNo & 0xff);
        if (file.write(chunk) != chunk.size())
            return {};
        written += chunk.size();
    }
    return path;
}

QString TestService::makeTree(const QStringList& entries) const
{
    for (const QString& entry : entries) {
        // Both kinds of entry are relative to localDir(); a file's content is its entry text in
        // UTF-8.
        if (entry.endsWith(QLatin1Char('/')))
            QDir(localDir()).mkpath(entry);
        else
            makeFile(entry, entry.toUtf8());
    }
    return localDir();
}

QByteArray TestService::sha1OfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // addData reads the open file in pieces rather than loading it whole; a read failure gives
    // empty.
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

namespace rztest {

QString Part(const rzdev::LoggedRequest& request, const char* name)
{
    const rzdev::LoggedPart* part = request.part(name);
    return part ? QString::fromStdString(part->value) : QString("<missing>");
}

rzdev::Fault FaultFor(int code)
{
    // Only kNoAnswer becomes a NotJson body; every other code becomes an error answer with that
    // code.
    return code == rzresult::kNoAnswer ? rzdev::Fault::of(rzdev::Fault::NotJson) : rzdev::Fault::err(code);
}

QStringList LocalTree(const QString& root)
{
    QStringList entries;
    // Hidden takes in dot files, and folders are listed as entries too; sorting makes the result
    // independent of the file system's order.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

}  // namespace rztest
