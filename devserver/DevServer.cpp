// Lifecycle and the public interface of the stand-in.
#include "ServerImpl.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>

namespace fs = std::filesystem;

namespace rzdev {

namespace {
constexpr const char* kApiHost = "api.rezmo.test";
constexpr const char* kBrixoHost = "brixo.rezmo.test";
// Ten digits, the first never 0; see randomDigits.
constexpr int kAppKeyDigits = 10;
constexpr int kAppSecretBytes = 16;  // 32 hex characters
constexpr auto kListenerStartTimeout = std::chrono::seconds(10);

// Values of a QSettings INI file: quoted when they hold what QSettings would otherwise split.
std::string iniValue(const std::string& value)
{
    // Values with none of these characters are written as they are. Otherwise they are quoted with
    // quotes and backslashes escaped, e.g. /tmp/a b becomes "/tmp/a b".
    if (value.find_first_of(",;=\"\\ ") == std::string::npos)
        return value;
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}
}  // namespace

const FolderState* DiskState::folder(const std::string& pid, const std::string& name) const
{
    // Linear scan that returns the first match, or null.
    for (const auto& f : folders)
        if (f.pid == pid && f.name == name)
            return &f;
    return nullptr;
}

const FileState* DiskState::file(const std::string& dirId, const std::string& name) const
{
    for (const auto& f : files)
        if (f.dirId == dirId && f.name == name)
            return &f;
    return nullptr;
}

const FileState* DiskState::fileById(const std::string& id) const
{
    for (const auto& f : files)
        if (f.id == id)
            return &f;
    return nullptr;
}

DevServer::DevServer() : DevServer(Options{}) {}

DevServer::DevServer(Options options) : d(new Impl)
{
    d->options = std::move(options);
}

// The data folder is removed only when start() created it as a temporary one.
DevServer::~DevServer()
{
    stop();
    if (d->ownsDataDir) {
        std::error_code ec;
        fs::remove_all(d->dataDir, ec);
    }
}

// Order matters: the TLS server must be valid before routes are installed on both listeners. Both
// are bound before either thread starts, and the method returns only once both report running.
bool DevServer::Impl::startListeners()
{
    http = std::make_unique<httplib::Server>();
    https = std::make_unique<httplib::SSLServer>(tls.serverCert(), tls.serverKey());
    if (!https->is_valid()) {
        lastError = "TLS listener could not be set up";
        return false;
    }
    install(*http, false);
    install(*https, true);
    // The library listens with a backlog of 5: of a burst of new connections (a folder walk
    // opens eight at once, and again whenever they reach their answer count together) the
    // later ones would be dropped and connected a second later. A real service takes such a
    // burst, so the listener is given the system's backlog once bound.
    auto bind = [&](httplib::Server& server, int port) {
        int listener = -1;
        // The library hands the listening socket to this callback while binding, which is how its
        // descriptor is learned.
        server.set_socket_options([&listener](int sock) {
            httplib::default_socket_options(sock);
            listener = sock;
        });
        // Port 0 asks for any free port and returns it. A fixed port returns itself on success and
        // -1 on failure.
        const int bound = port == 0 ? server.bind_to_any_port(options.bindHost)
                                    : (server.bind_to_port(options.bindHost, port) ? port : -1);
        // Restored right after binding, so later sockets do not run a callback that writes to this
        // lambda's local.
        server.set_socket_options(httplib::default_socket_options);
        // A second listen on the bound socket raises its backlog to the system maximum.
        if (bound > 0 && ::listen(listener, SOMAXCONN) != 0)
            return -1;
        return bound;
    };
    httpPort = bind(*http, options.httpPort);
    httpsPort = bind(*https, options.httpsPort);
    // Either port can be -1 from a failed bind or from the backlog call.
    if (httpPort <= 0 || httpsPort <= 0) {
        lastError = "could not bind the listeners on " + options.bindHost;
        return false;
    }
    // The HTTP library writes without MSG_NOSIGNAL: a write to a connection the peer (or the
    // stand-in itself) has closed raises SIGPIPE in the writing thread. Blocked in the listener
    // threads, and so in the workers they start, it only fails the write.
    auto serve = [](httplib::Server& server) {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // Blocked before serving, so threads the listener starts inherit the mask.
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        server.listen_after_bind();
    };
    httpThread = std::thread([this, serve] { serve(*http); });
    httpsThread = std::thread([this, serve] { serve(*https); });
    const auto deadline = std::chrono::steady_clock::now() + kListenerStartTimeout;
    // Polled every millisecond for at most ten seconds. On timeout start() calls stop(), which
    // stops and joins the threads.
    while (!(http->is_running() && https->is_running())) {
        if (std::chrono::steady_clock::now() > deadline) {
            lastError = "listeners did not start";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void DevServer::makeRepeatable(int64_t clockSeconds, uint64_t seed)
{
    // Fixes the clock and seeds the generator before any keys or ids are drawn, so a run that
    // calls this before start() repeats them.
    fixClock(clockSeconds);
    seedRandom(seed);
}

bool DevServer::start()
{
    // A second start while running does nothing, so keys, store and ports stay as they are.
    if (d->running)
        return true;
    std::error_code ec;
    d->dataDir = d->options.dataDir;
    if (d->dataDir.empty()) {
        // mkdtemp fills in the X's in place, so the string becomes the folder's path. The folder
        // is marked owned, which makes the destructor remove it.
        std::string tmpl = (fs::temp_directory_path() / "rezmo-devserver-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            d->lastError = "no temporary data folder";
            return false;
        }
        d->dataDir = tmpl;
        d->ownsDataDir = true;
    }
    fs::create_directories(fs::path(d->dataDir) / "blobs", ec);
    if (ec) {
        d->lastError = "cannot create " + d->dataDir + ": " + ec.message();
        return false;
    }
    // The certificates name both service hosts and localhost, plus the loopback address.
    if (!d->tls.make({kApiHost, kBrixoHost, "localhost"}, {"127.0.0.1"})) {
        d->lastError = "could not make the TLS certificates";
        return false;
    }
    // The CA is written into the data folder so a client can be pointed at it, as writeServiceIni
    // does.
    d->caFile = (fs::path(d->dataDir) / "rezmo-devserver-ca.pem").string();
    {
        std::ofstream ca(d->caFile, std::ios::binary | std::ios::trunc);
        ca << d->tls.caPem();
        if (!ca) {
            d->lastError = "cannot write " + d->caFile;
            return false;
        }
    }
    // New keys on each start; they repeat only after seedRandom.
    d->appKey = randomDigits(kAppKeyDigits);
    d->appSecret = randomHex(kAppSecretBytes);
    d->brixoAppKey = randomDigits(kAppKeyDigits);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // A new store means a restart begins with no accounts or files from a previous run; faults
        // and log are cleared with it.
        d->store = std::make_unique<Store>((fs::path(d->dataDir) / "blobs").string());
        d->faults.clear();
        d->log.clear();
    }
    {
        std::lock_guard<std::mutex> lock(d->gateMutex);
        // Cleared so gate waits block again after a restart.
        d->stopping = false;
    }
    // Added before the listeners start, so the first request already finds the account.
    if (d->options.testAccount)
        addAccount(DefaultAccount, DefaultPassword, DefaultUid);
    if (!d->startListeners()) {
        // Undoes a partial start: stop() checks each listener and thread before touching it.
        stop();
        return false;
    }
    d->running = true;
    return true;
}

void DevServer::stop()
{
    {
        std::lock_guard<std::mutex> lock(d->gateMutex);
        d->stopping = true;
    }
    d->gateChanged.notify_all();
    d->connections.stop();
    if (d->http)
        d->http->stop();
    if (d->https)
        d->https->stop();
    if (d->httpThread.joinable())
        d->httpThread.join();
    if (d->httpsThread.joinable())
        d->httpsThread.join();
    d->http.reset();
    d->https.reset();
    d->running = false;
}

bool DevServer::isRunning() const { return d->running; }
std::string DevServer::lastError() const { return d->lastError; }
int DevServer::httpPort() const { return d->httpPort; }
int DevServer::httpsPort() const { return d->httpsPort; }
std::string DevServer::caFile() const { return d->caFile; }
std::string DevServer::dataDir() const { return d->dataDir; }
std::string DevServer::appKey() const { return d->appKey; }
std::string DevServer::appSecret() const { return d->appSecret; }
std::string DevServer::brixoAppKey() const { return d->brixoAppKey; }
std::string DevServer::storageBaseUrl() const { return d->storageBaseUrl(); }

bool DevServer::writeServiceIni(const std::string& path) const
{
    const std::string http = std::to_string(d->httpPort);
    const std::string https = std::to_string(d->httpsPort);
    std::ofstream ini(path, std::ios::binary | std::ios::trunc);
    // ConnectTo sends each service host and port to the loopback ports actually bound. The brixo
    // host shares the TLS listener.
    ini << "[Service]\n"
        << "ApiHost=" << kApiHost << "\n"
        << "BrixoProxyHost=" << kBrixoHost << "\n"
        << "AppKey=" << d->appKey << "\n"
        << "AppSecret=" << d->appSecret << "\n"
        << "BrixoAppKey=" << d->brixoAppKey << "\n"
        << "WebSiteHost=www.rezmo.test\n"
        << "SignUpHost=signup.rezmo.test\n"
        << "RecoveryHost=recovery.rezmo.test\n"
        << "CaFile=" << iniValue(d->caFile) << "\n"
        << "ConnectTo=" << kApiHost << ":80:127.0.0.1:" << http << ", "
        << kApiHost << ":443:127.0.0.1:" << https << ", "
        << kBrixoHost << ":443:127.0.0.1:" << https << "\n"
        << "Trace=false\n";
    // False when the file could not be opened or written.
    return static_cast<bool>(ini);
}

// ---- accounts and disks ----

std::string DevServer::addAccount(const std::string& account, const std::string& password,
                                  const std::string& uid, std::vector<AccountKind> kinds,
                                  const std::string& screenName)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // An empty screen name falls back to the account name.
    Account acc{account, password, uid, screenName.empty() ? account : screenName, std::move(kinds)};
    return d->store->addAccount(std::move(acc));
}

void DevServer::setQuota(const std::string& uid, uint64_t total)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->store->setQuota(uid, total);
}

void DevServer::expireTokens(const std::string& uid)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->store->expireTokens(uid);
}

std::string DevServer::issueToken(const std::string& uid)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // An unknown uid gets an empty string, not a token.
    return d->store->hasUid(uid) ? d->store->issueToken(uid) : std::string();
}

std::string DevServer::addFolder(const std::string& uid, const std::string& parentId, const std::string& name)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    std::string id;
    // The store reports success with 0 and fills id. Any other result gives an empty string.
    return d->store->createFolder(uid, parentId, name, id) == 0 ? id : std::string();
}

std::vector<std::string> DevServer::addFolders(const std::string& uid, const std::string& parentId,
                                               int count, const std::string& namePrefix)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        std::string id;
        // Names run prefix1 to prefixN. Failed creations are skipped, so the result can be shorter
        // than count.
        if (d->store->createFolder(uid, parentId, namePrefix + std::to_string(i + 1), id) == 0)
            ids.push_back(id);
    }
    return ids;
}

std::string DevServer::addFile(const std::string& uid, const std::string& dirId, const std::string& name,
                               const std::string& bytes, int64_t ltime)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // The blob is written while holding the lock; if the store refuses the file, the blob is
    // deleted again.
    const std::string blob = d->store->newBlobPath();
    {
        std::ofstream out(blob, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return {};
    }
    StoredFile file;
    if (d->store->addFileBlob(uid, dirId, name, blob, Sha1::of(bytes), bytes.size(), false, file, ltime) != 0) {
        std::remove(blob.c_str());
        return {};
    }
    return file.st.id;
}

std::string DevServer::addFileFromPath(const std::string& uid, const std::string& dirId, const std::string& name,
                                       const std::string& localPath)
{
    constexpr size_t kCopyChunk = 1 << 20;
    std::string blob;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        blob = d->store->newBlobPath();
    }
    // Copied without the lock: a large file must not hold up the listeners.
    std::ifstream in(localPath, std::ios::binary);
    std::ofstream out(blob, std::ios::binary | std::ios::trunc);
    Sha1 sha;
    uint64_t length = 0;
    std::vector<char> buffer(kCopyChunk);
    while (in && out) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<size_t>(in.gcount());
        if (got == 0)
            break;
        out.write(buffer.data(), static_cast<std::streamsize>(got));
        sha.update(buffer.data(), got);
        length += got;
    }
    // Counts as copied only when the input was read to its end and the output flushed without
    // error. A missing input file fails here.
    const bool copied = in.eof() && out.flush().good();
    out.close();
    StoredFile file;
    // The lock is taken only to register the file; a concurrent change between the two locked
    // steps is left to addFileBlob's checks.
    std::lock_guard<std::mutex> lock(d->mutex);
    if (!copied || d->store->addFileBlob(uid, dirId, name, blob, sha.hex(), length, false, file) != 0) {
        std::remove(blob.c_str());
        return {};
    }
    return file.st.id;
}

bool DevServer::addLoop(const std::string& uid, const std::string& dirId, const std::string& ancestorId)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->store->addLoop(uid, dirId, ancestorId);
}

void DevServer::setMoveGivesNewId(bool on)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->store->moveRules.newId = on;
}

void DevServer::setProxyAuthRequired(bool on) { d->proxyAuthRequired = on; }

void DevServer::setKeepAliveDrops(int answers, int idleMs) { d->connections.configure(answers, idleMs); }

bool DevServer::waitConnectionClosed(int peerPort, int timeoutMs) const
{
    return d->connections.waitClosed(peerPort, timeoutMs);
}

int DevServer::connectionAnswers(int peerPort) const { return d->connections.answers(peerPort); }

void DevServer::setListNewestFirst(bool on) { d->listNewestFirst = on; }

void DevServer::setMoveIntoItselfAccepted(bool on)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->store->moveRules.intoItself = on;
}

std::string DevServer::addHotCategory(const std::string& pid, const std::string& name)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->store->addHotCategory(pid, name);
}

std::string DevServer::addHotFile(const std::string& cid, const std::string& ownerUid,
                                  const std::string& name, const std::string& bytes, int downloads)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const std::string blob = d->store->newBlobPath();
    {
        std::ofstream out(blob, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return {};
    }
    return d->store->addHotFile(cid, ownerUid, name, blob, Sha1::of(bytes), bytes.size(), downloads);
}

DiskState DevServer::disk(const std::string& uid) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    DiskState out;
    // An unknown uid gives an empty state. Otherwise the state is a copy, so it stays valid after
    // the lock is released.
    const UserDisk* disk = d->store->disk(uid);
    if (!disk)
        return out;
    for (const auto& [id, f] : disk->folders)
        out.folders.push_back(f);
    for (const auto& [id, f] : disk->files)
        out.files.push_back(f.st);
    for (const auto& e : disk->bin)
        out.recycle.push_back(e.st);
    out.used = disk->used;
    out.total = disk->total;
    out.emailShares = disk->emailShares;
    return out;
}

std::string DevServer::filePath(const std::string& fileId) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Looks the id up with anyFile, and returns only the blob's path.
    const StoredFile* file = d->store->anyFile(fileId);
    return file ? file->blob : std::string();
}

std::string DevServer::fileContent(const std::string& fileId) const
{
    const std::string path = filePath(fileId);
    if (path.empty())
        return {};
    // Read after filePath has released the lock. An unknown id or an unreadable blob gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- faults and log ----

void DevServer::setFault(const std::string& endpointKey, const Fault& fault)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto& list = d->faults[endpointKey];
    // An earlier fault with the same field, value and target is replaced, so repeating a call does
    // not stack duplicates.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Fault& f) {
                                  return f.field == fault.field && f.value == fault.value && f.target == fault.target;
                              }),
               list.end());
    list.push_back(fault);
}

void DevServer::clearFaults()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->faults.clear();
}

void DevServer::releaseGate()
{
    {
        std::lock_guard<std::mutex> lock(d->gateMutex);
        // Bumping the generation is what lets parked handlers continue.
        ++d->gateGeneration;
    }
    d->gateChanged.notify_all();
}

bool DevServer::waitGateReached(int timeoutMs, int waiters)
{
    std::unique_lock<std::mutex> lock(d->gateMutex);
    // True once at least `waiters` handlers are parked at the gate; false on timeout.
    return d->gateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return d->gateWaiters >= waiters; });
}

std::vector<LoggedRequest> DevServer::requests(const std::string& endpointKey) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // An empty key returns the whole log.
    if (endpointKey.empty())
        return d->log;
    std::vector<LoggedRequest> out;
    for (const auto& r : d->log)
        if (r.endpoint == endpointKey)
            out.push_back(r);
    return out;
}

int DevServer::requestCount(const std::string& endpointKey) const
{
    return static_cast<int>(requests(endpointKey).size());
}

bool DevServer::waitForRequests(const std::string& endpointKey, int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    // Counts the same way requests() filters, but inside the wait under the same mutex, so no
    // entry is missed between check and wait.
    return d->logChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        int n = 0;
        for (const auto& r : d->log)
            n += endpointKey.empty() || r.endpoint == endpointKey;
        return n >= count;
    });
}

void DevServer::clearLog()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->log.clear();
}

}  // namespace rzdev
