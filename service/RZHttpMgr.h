#pragma once
// The client's only gateway to the network: every cloud API request, the signed token request,
// the storage uploads and downloads with progress and cancellation, and the microblog requests.
// All calls are synchronous and may run on the GUI thread and on pool threads at the same time.
// Dependencies run one way: RZHttpMgr reads the settings handed over to it (RZGatewayLink) and
// the token and makes each cloud API request as an RZApiCall; that runs one RZRequest, which
// alone talks to libcurl.
#include "RZRecords.h"

#include <QMutex>
#include <QString>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

class RZApiCall;

class RZHttpMgr {
public:
    static RZHttpMgr* InitInstance();

    // Stop requests: the next progress report of a transfer carrying the key aborts it.
    void StopUpLoadTask(const QString& key);
    void StopDownLoadTask(const QString& key);
    // Takes a pending stop request of a download that has no transfer running yet.
    bool TakeDownLoadStop(const QString& key);
    // Exit and account switch: every request on its way ends soon, storage transfers included.
    void AbortRunningRequests();

    // Token and signature.
    int GetServerTime(int& time);
    std::string MakeSignature(std::string key, std::string message);
    int GetToken(std::string account, std::string password);
    // A new token for the remembered account; GetToken's result.
    int RenewToken();
    std::string GetUID();

    // Listings of the folder walk on their way at once, each on its own connection.
    static constexpr int kListingsInFlight = 8;
    // Remote folder listing: the whole tree below dirId, depth first, down to kMaxFolderDepth
    // levels; deeperNotListed (when given) tells whether folders below that were left unlisted.
    // Up to inFlight listings run at once; the maps come out as from one listing at a time. A
    // 702 renews the token once and sends again the listings it met.
    int GetFileList(QString dirId, std::map<QString, _FileInfo>& fileById,
                    std::map<QString, std::vector<QString>>& childrenOfDir, bool* deeperNotListed = nullptr,
                    int inFlight = kListingsInFlight);
    // One folder's own entries, in the service's order: the request each step of that walk
    // makes. A 702 renews the token; the caller asks again.
    int GetDirEntries(const QString& dirId, std::vector<_FileInfo>& entries);

    // File and folder operations.
    int CreateDir(QString path, QString parentName, QString parentId, QString& newId);
    int ReNameDir(QString dirId, QString newName);
    int ReNameFile(QString fid, QString newName);
    int MoveDir(QString& dirId, QString newName, QString toParentId);
    int MoveServerFile(QString& fid, QString newName, QString toDirId);
    int DeleteDir(const QString& dirId);
    int DeleteFileFromServer(const QString& fid);
    int GetSpaceInfo(qint64& used, qint64& total);

    // Recycle bin.
    int GetRacycleFileList(QString page, QString pageSize, std::map<QString, RacycleFileInfo>& entries,
                           std::vector<QString>& ids);
    int ClearRecycleAll();
    int DeleteRecycleFile(const QString& fid);
    int DeleteRecycleDir(const QString& dirId);
    int ReStoreRacycleFile(const QString& fid);
    int ReStoreRacycleDir(const QString& dirId);

    // Hot files and sharing.
    int GetHotFileList(QString pageNo, QString pageSize, std::map<QString, HotFileInfo>& entries,
                       std::vector<QString>& ids, int& total, QString cid);
    int GetHotFileCateList(const QString& pid, std::map<QString, HotFileCateInfo>& categories);
    int SaveHotFileToMyRezmo(QString& fid, QString& name);
    int ShareFile(const QString& fid, QString& url);
    int ShareWithEmail(QString& fid, QString& address);

    // Storage upload: sign, multipart POST to the storage, confirmation. sentSha1 (when given)
    // receives the hex SHA-1 of the bytes the POST sent, empty unless the whole file went.
    int UpLoadSign(QString& localPath, std::map<QString, QString>& fields);
    int UploadFileToS3(std::map<QString, QString> fields, QString dirId, QString& localPath, QString& fid,
                       QString& sha1, QString& size, QString& ltime, QString taskKey, QString* sentSha1 = nullptr);
    int CurlPostFileToS3(QString postUrl, std::map<QString, QString> fields, QString localPath,
                         QString taskKey, QString* sentSha1 = nullptr);
    // key points to the task key (a QString).
    static int GetUploadProcess(void* key, double dltotal, double dlnow, double ultotal, double ulnow);
    int CurlCheckFileToS3(QString url, QString dirId, QString& name, QString uploadKey, QString& fid,
                          QString& sha1, QString& size, QString& ltime);

    // Storage download: the address, then a GET into a temporary file in the target folder.
    // On 702 the address request has renewed the token; renewed (when given) tells whether that
    // got a new one, so that the caller knows a second request can go through.
    int GetFileS3Url(const QString& fid, QString& url, bool* renewed = nullptr);
    int GetShareFileS3Url(const QString& fid, const QString& uid, QString& url, bool* renewed = nullptr);
    // On return dir names the temporary file; it exists only after a complete download (200).
    int GetFileWithCurl(QString& url, QString& dir, QString name, QString taskKey);
    // context points to the download's write context (RZFileSink).
    static size_t writefunc(void* data, size_t size, size_t count, void* context);
    // context points to the DownLoadFileData of the download.
    static int GetDownloadProcess(void* context, double dltotal, double dlnow, double ultotal, double ulnow);

    // Microblog proxy, avatar and proxy test.
    void GetBrixoInfo(const QString& user, const QString& password, BrixoInfo& info);
    int ShareToBrixo(const QString& user, const QString& password, const QString& text);
    void GetUserPicFile(const QString& url, QString& path);
    int TestProxy(QString url, QString addr, QString port, QString user, QString password);

private:
    RZHttpMgr();
    ~RZHttpMgr();
    RZHttpMgr(const RZHttpMgr&) = delete;
    RZHttpMgr& operator=(const RZHttpMgr&) = delete;

    enum Renewal { Renews, DoesNotRenew };

    // "http://" + API host + pathAndQuery.
    static std::string ApiUrl(const char* pathAndQuery);
    // A cloud API request to ApiUrl(pathAndQuery), or to url, made with the current token, the
    // user's proxy and, for the requests that renew, the renewal on 702.
    RZApiCall ApiCall(const char* pathAndQuery, Renewal renewal);
    RZApiCall CallTo(std::string url, Renewal renewal);
    // The settings store's proxy record, read afresh for every request.
    static ProxyInfo UserProxy();
    // GetServerTime with at most windowShareMs of a waiting window's limit (0: all of it).
    int ServerTime(int& time, long windowShareMs);

    std::string Token();
    void SetTokenAndUid(const std::string& newToken, const std::string& newUid);
    // Erases key from the stop set and returns true when it was there.
    bool TakeStopRequest(std::set<QString>& keys, const QString& key);

    std::set<QString> uploadStopKeys;
    std::set<QString> downloadStopKeys;
    QMutex stopMutex;
    std::string token;
    std::string uid;
    QMutex tokenMutex;  // guards token and uid, never held across a transfer
};
