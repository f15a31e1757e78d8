#pragma once
// The local stand-in for the Rezmo service: the cloud API, the storage, the microblog proxy and
// the avatar host, on loopback HTTP and HTTPS listeners. Tests start it in-process on port 0,
// seed accounts and disks, script faults per endpoint and read back the request log.
//
// Thread-safe: every public member may be called from any thread while the listeners run.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rzdev {

// Endpoint keys, for faults and log filtering. Cloud API requests use "m/a" of their query
// ("auth/get_token", "dir/getlist", "file/upload_sign", ...).
namespace endpoint {
inline constexpr const char* ServerTime = "get_now_time";   // "/?a=get_now_time"
inline constexpr const char* Report = "report";              // "/?a=report"
inline constexpr const char* Token = "auth/get_token";
inline constexpr const char* StorageUpload = "storage/upload";
inline constexpr const char* StorageDownload = "storage/download";
inline constexpr const char* BrixoProfile = "brixo/show_profile";
inline constexpr const char* BrixoUpdate = "brixo/update";
inline constexpr const char* Avatar = "avatar";
inline constexpr const char* ProxyRefused = "proxy/refused";  // answered 407 as a proxy
}  // namespace endpoint

// Error codes the stand-in answers with, besides the ones the client knows by number.
namespace errc {
inline constexpr int BadRequest = 1001;      // missing, extra or misordered form fields
inline constexpr int BadPassword = 1002;     // unknown account or wrong password
inline constexpr int BadSignature = 1003;    // wrong HMAC, unknown application key
inline constexpr int NotFound = 1004;        // no such file or folder of this user
inline constexpr int UploadKey = 1005;       // upload key unknown, foreign or not stored yet
inline constexpr int QuotaExceeded = 1006;
inline constexpr int NeedsTls = 1007;        // the token request came over plain HTTP
inline constexpr int NameTaken = 6;
inline constexpr int RestoreNameTaken = 4;
inline constexpr int TokenExpired = 702;
inline constexpr int NoDownload = 900;       // download address of an unknown file
}  // namespace errc

struct LoggedPart {
    std::string name;
    std::string filename;     // empty for text parts
    std::string contentType;
    std::string value;        // text parts only
    uint64_t size = 0;        // bytes of the part's content
    std::string sha1;         // file parts: hex SHA-1 of the content
};

struct LoggedRequest {
    std::string endpoint;     // key as in rzdev::endpoint, "" when unknown
    std::string method;
    std::string target;       // the request line's target as sent
    std::string path;         // origin-form path, also for an absolute-form target
    std::multimap<std::string, std::string> query;
    std::vector<std::pair<std::string, std::string>> headers;  // sorted by name, as parsed
    std::vector<LoggedPart> parts;                             // multipart parts in order
    uint64_t bodySize = 0;
    bool tls = false;
    bool viaProxy = false;    // absolute-form target or a "Via" header
    int peerPort = 0;         // the client's port: the same on one kept-alive connection
    bool hungUp = false;      // met by a hang-up: the connection closed without an answer byte
    uint64_t connection = 0;  // serial number of the connection it came on, from 1: the
                              // connections a client used and how many it kept at once
    std::chrono::steady_clock::time_point received;  // when the stand-in took it up

    std::string header(const std::string& name) const;  // first match, case-insensitive
    std::vector<std::string> partNames() const;
    const LoggedPart* part(const std::string& name) const;
};

struct Fault {
    enum Kind {
        ErrCode,         // {"err_code": errCode} ({"error_code": ...} on the microblog)
        EmptyBody,       // status 200, no body
        NotJson,         // status 200, a body that does not parse
        HtmlError500,    // status 500 with an HTML error page
        HttpStatus,      // status httpStatus with `body` (or a short text)
        Body,            // status httpStatus (200 when 0) with exactly `body`
        Stall,           // hold the request until releaseGate() or stop()
        Drop,            // headers with a Content-Length, then close without a body
        DropAfterBytes,  // close after afterBytes of the body (download) or of the upload read
        Gate,            // storage transfer held after afterBytes until releaseGate()
        Size,            // status 200: `body`, then blanks up to afterBytes in all, streamed
        StallAfterBytes, // status 200: afterBytes of `body` (blanks past its end), then held
                         // without a byte more until releaseGate() or stop()
        Throttle,        // storage transfer at a fixed rate of bytesPerSecond
        HangUp,          // the connection closed once the request's head is read: no answer
                         // byte (plain listener; over TLS it is a Drop)
        StallAnswer,     // the endpoint does its work, then its answer is held until
                         // releaseGate() or stop(): the service has acted, the client not heard
    };
    Kind kind = ErrCode;
    int errCode = 0;
    int httpStatus = 0;
    uint64_t afterBytes = 0;
    int count = -1;          // requests it applies to; -1 = every request
    int skip = 0;            // matching requests let through before it applies (n-th request: n - 1)
    std::string target;      // applies only to requests whose target contains this text
    uint64_t bytesPerSecond = 0;
    std::string body;
    std::string field;       // when set: only requests whose form field `field` is `value`
    std::string value;

    // The same fault, applied from the (n + 1)-th request on: "fail the second mail".
    Fault afterRequests(int n) const { Fault f = *this; f.skip = n; return f; }

    static Fault err(int code, int count = -1) { Fault f; f.kind = ErrCode; f.errCode = code; f.count = count; return f; }
    static Fault of(Kind kind, int count = -1) { Fault f; f.kind = kind; f.count = count; return f; }
    static Fault status(int http, std::string body = {}, int count = -1)
    { Fault f; f.kind = HttpStatus; f.httpStatus = http; f.body = std::move(body); f.count = count; return f; }
    static Fault raw(std::string body, int http = 200, int count = -1)
    { Fault f; f.kind = Body; f.httpStatus = http; f.body = std::move(body); f.count = count; return f; }
    static Fault after(Kind kind, uint64_t bytes, int count = -1)
    { Fault f; f.kind = kind; f.afterBytes = bytes; f.count = count; return f; }
    static Fault throttle(uint64_t bytesPerSecond, int count = -1)
    { Fault f; f.kind = Throttle; f.bytesPerSecond = bytesPerSecond; f.count = count; return f; }

    // Aimed at the n-th matching request (1 = the next one), for `count` requests.
    Fault& nth(int n) { skip = n > 1 ? n - 1 : 0; return *this; }
    // Aimed at the requests whose target holds text; a download's target names its file ("fid=").
    Fault& onTarget(std::string text) { target = std::move(text); return *this; }
    // Only for requests naming this value in a form field ("fid", "dir_id", ...). Such faults
    // sit beside the endpoint's other faults; not for storage transfers.
    Fault& when(std::string name, std::string v) { field = std::move(name); value = std::move(v); return *this; }
};

// Account types as the client names them: a microblog account signs in with "app_type".
enum AccountKind { MicroblogAccount = 0, RezmoAccount = 1 };

struct FolderState {
    std::string id, pid, name;
    int64_t ltime = 0;
};

struct FileState {
    std::string id, dirId, name, sha1;
    uint64_t length = 0;
    int64_t ltime = 0;
    std::string shareUrl;    // set once a share link was asked for
};

struct RecycleState {
    std::string id, name, dirId;
    bool isDir = false;
    uint64_t size = 0;
    int64_t dtime = 0, ctime = 0;
};

struct DiskState {
    std::vector<FolderState> folders;       // live folders, every level
    std::vector<FileState> files;           // live files
    std::vector<RecycleState> recycle;      // bin entries, newest last
    uint64_t used = 0, total = 0;
    std::vector<std::pair<std::string, std::string>> emailShares;  // (fid, address) in order

    const FolderState* folder(const std::string& pid, const std::string& name) const;
    const FileState* file(const std::string& dirId, const std::string& name) const;
    const FileState* fileById(const std::string& id) const;
};

class DevServer {
public:
    struct Options {
        std::string dataDir;       // file contents and the CA; empty: a fresh temp folder
        std::string bindHost = "127.0.0.1";
        int httpPort = 0;          // 0: any free port
        int httpsPort = 0;
        bool testAccount = true;   // the default account below, for tests
    };

    static constexpr const char* DefaultAccount = "tester@rezmo.test";
    static constexpr const char* DefaultPassword = "Test-Pass-2026";
    static constexpr const char* DefaultUid = "10001";
    static constexpr uint64_t DefaultQuota = 10ull << 30;  // 10 GiB
    static constexpr int MicroblogLimit = 280;             // weighted units, ideographs count 2

    DevServer();
    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // For a process that records answers: from now on every stand-in's clock stands still at
    // `clockSeconds` and its keys, tokens and share and upload names follow `seed`, so two runs
    // answer the same bytes. Call it before the first stand-in starts.
    static void makeRepeatable(int64_t clockSeconds, uint64_t seed);

    // Makes the CA and server certificate, binds both listeners and serves them on threads of
    // its own. Creates the default account when the options ask for it. False (with lastError()) when something failed.
    bool start();
    void stop();  // releases stalls and gates, then joins the listeners
    bool isRunning() const;
    std::string lastError() const;

    int httpPort() const;
    int httpsPort() const;
    std::string caFile() const;          // PEM of the throwaway CA, for the client's CaFile
    std::string dataDir() const;
    std::string appKey() const;          // 10 digits, random per start
    std::string appSecret() const;       // 32 lower-case hex, random per start
    std::string brixoAppKey() const;     // 10 digits, random per start
    std::string storageBaseUrl() const;  // "http://127.0.0.1:<httpPort>"

    // The client's [Service] group: hosts, keys, CaFile and ConnectTo for api.rezmo.test:80,
    // api.rezmo.test:443 and brixo.rezmo.test:443. False when the file cannot be written.
    bool writeServiceIni(const std::string& path) const;

    // Accounts. The uid is made up when empty; returns it. Kinds: which sign-ins are allowed.
    std::string addAccount(const std::string& account, const std::string& password,
                           const std::string& uid = {},
                           std::vector<AccountKind> kinds = {MicroblogAccount, RezmoAccount},
                           const std::string& screenName = {});
    void setQuota(const std::string& uid, uint64_t total);
    // Tokens: every sign-in issues a new one; expiring makes every token of the user answer 702.
    void expireTokens(const std::string& uid);
    std::string issueToken(const std::string& uid);  // as a successful sign-in would

    // Disk seeding; ids are decimal texts unique across the server. "" when the parent is
    // unknown or the name is taken.
    std::string addFolder(const std::string& uid, const std::string& parentId, const std::string& name);
    std::vector<std::string> addFolders(const std::string& uid, const std::string& parentId,
                                        int count, const std::string& namePrefix);
    std::string addFile(const std::string& uid, const std::string& dirId, const std::string& name,
                        const std::string& bytes, int64_t ltime = 0);
    // The same from a local file, copied in chunks (for large seeded downloads).
    std::string addFileFromPath(const std::string& uid, const std::string& dirId, const std::string& name,
                                const std::string& localPath);
    // Moves: a moved item gets a fresh id that the answer carries; a folder may be moved into
    // itself or below it (a faulty service, to show that a client refuses such a move first).
    void setMoveGivesNewId(bool on);
    void setMoveIntoItselfAccepted(bool on);
    // Folder listings name the children newest first instead of in the order they were made
    // (a service is free to answer in any order).
    void setListNewestFirst(bool on);
    // Makes the listing of `dirId` also show the folder `ancestorId` (a loop in the server data).
    bool addLoop(const std::string& uid, const std::string& dirId, const std::string& ancestorId);
    // Hot files: categories (pid "0" = top level) and public files copied from bytes.
    std::string addHotCategory(const std::string& pid, const std::string& name);
    std::string addHotFile(const std::string& cid, const std::string& ownerUid,
                           const std::string& name, const std::string& bytes, int downloads = 0);

    DiskState disk(const std::string& uid) const;
    std::string fileContent(const std::string& fileId) const;  // whole bytes; small files only
    std::string filePath(const std::string& fileId) const;     // where the bytes live

    // Faults: one per endpoint and form value (Fault::when), replaced by a later setFault for
    // the same endpoint and value.
    void setFault(const std::string& endpointKey, const Fault& fault);
    void clearFaults();
    void releaseGate();                   // lets held gates and stalls go on
    // The listeners as a proxy that wants credentials: every request sent to them as a proxy
    // (an absolute target or CONNECT) is answered 407, whatever it carries.
    void setProxyAuthRequired(bool on);
    // Kept-alive connections of the plain listener closed as servers do on their own, never with
    // a "Connection: close" answer: after `answers` answers the connection's next request finds
    // it given up and is hung up on (no answer byte); idle `idleMs` after an answer, it is
    // closed. Zero for both (the default): the HTTP library keeps them as it does.
    void setKeepAliveDrops(int answers, int idleMs);
    // True once that switch closed the connection from the client's port (LoggedRequest::peerPort).
    bool waitConnectionClosed(int peerPort, int timeoutMs) const;
    // Answers written on the connection from the client's port since the switch was set.
    int connectionAnswers(int peerPort) const;
    // True once `waiters` transfers wait at a gate or stall.
    bool waitGateReached(int timeoutMs, int waiters = 1);

    // Request log, oldest first; an empty key gives every request.
    std::vector<LoggedRequest> requests(const std::string& endpointKey = {}) const;
    int requestCount(const std::string& endpointKey) const;
    bool waitForRequests(const std::string& endpointKey, int count, int timeoutMs) const;
    void clearLog();

    // Demo content: account "demo@rezmo.test", folders, files, bin, hot files. Returns its uid.
    std::string seedDemo(std::string* password = nullptr);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

}  // namespace rzdev
