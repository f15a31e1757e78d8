/*
 * Each reader issues one request or model operation through the process-wide service or model
 * instance, so the answer comes from whichever answer source is installed when it runs, and every
 * result is discarded. kReaders ties a reader to its input letter and a corpus name. Readers lists
 * the whole table, and ReaderOf maps any first byte onto one entry. The model readers clear the
 * model's maps around their work, because the same instance serves every input in the process.
 */
#include "FuzzReaders.h"

#include "CRZDataMgr.h"
#include "RZHttpMgr.h"

#include <iterator>
#include <map>
#include <vector>

namespace rzfuzz {
namespace {

// Each call goes to the instance InitInstance returns, so all readers share one HTTP manager.
RZHttpMgr* Http() { return RZHttpMgr::InitInstance(); }

// The load and what the views then ask of the model: every path, every folder's records, and
// erasing entries, so that odd trees the walk accepts are also looked up.
void LoadTree(const ReaderIds&)
{
    // The maps are emptied before the load and again at the end, so records left by an earlier
    // input never mix with this one's.
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    model->ClearAllMapData();
    model->LoadServerFileMap();
    std::map<QString, _FileInfo> folders;
    model->GetServerDirsTree(folders);
    std::vector<QString> ids;
    for (auto& [id, folder] : folders) {
        QString found;
        // Turns each folder's id into a path and back, so folder names the parser accepted are
        // also used as lookup keys.
        model->GetIDFromPath(model->GetDirPath(id), found);
        model->GetFileServerPath(folder);
        std::vector<_FileInfo> records;
        model->GetDirRecords(id, records);
        // Ids are only gathered here; erasing waits until the walk ends, so every folder is read
        // from the model as it was loaded.
        for (const _FileInfo& record : records)
            ids.push_back(record.id);
    }
    for (const QString& id : ids) {
        _FileInfo info;
        // Only ids that can still be found are erased, each with the parent id stored in its own
        // record.
        if (model->GetFileInfo(id, info))
            model->EraseFileInfo(id, info.pid);
    }
    model->ClearAllMapData();
}

void ServerTime(const ReaderIds&)
{
    int time = 0;
    Http()->GetServerTime(time);
}

void Token(const ReaderIds&) { Http()->GetToken("tester@rezmo.test", "Test-Pass-2026"); }

void Listing(const ReaderIds& ids)
{
    std::map<QString, _FileInfo> byId;
    std::map<QString, std::vector<QString>> children;
    // The extra flag is handed over by pointer, so that branch of the listing reader runs too.
    bool deeper = false;
    Http()->GetFileList(ids.folderId, byId, children, &deeper);
}

void CreateDir(const ReaderIds& ids)
{
    QString newId;
    Http()->CreateDir(QStringLiteral("/a/new"), QStringLiteral("a"), ids.folderId, newId);
}

void RenameFile(const ReaderIds& ids) { Http()->ReNameFile(ids.fileId, QStringLiteral("renamed.txt")); }

void MoveDir(const ReaderIds& ids)
{
    QString id = ids.folderId;
    Http()->MoveDir(id, QStringLiteral("moved"), QStringLiteral("0"));
}

void MoveFile(const ReaderIds& ids)
{
    QString id = ids.fileId;
    Http()->MoveServerFile(id, QStringLiteral("moved.txt"), QStringLiteral("0"));
}

void Quota(const ReaderIds&)
{
    qint64 used = 0, total = 0;
    Http()->GetSpaceInfo(used, total);
}

void RecycleList(const ReaderIds&)
{
    std::map<QString, RacycleFileInfo> entries;
    std::vector<QString> ids;
    // Asks for page "1" with room for 5000 entries, so one answer fills the whole list.
    Http()->GetRacycleFileList(QStringLiteral("1"), QStringLiteral("5000"), entries, ids);
}

void HotFiles(const ReaderIds&)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    int total = 0;
    // Page 1 of 20 entries with an empty category.
    model->GetHotFileListWithCateFromServer(1, 20, QString(), total);
}

void HotCategories(const ReaderIds&) { CRZDataMgr::InitInstance()->GetHotFileCateListFromServer(); }

void SaveHotFile(const ReaderIds& ids)
{
    QString fid = ids.fileId, name;
    Http()->SaveHotFileToMyRezmo(fid, name);
}

void ShareLink(const ReaderIds& ids)
{
    QString url;
    Http()->ShareFile(ids.fileId, url);
}

void UploadSign(const ReaderIds&)
{
    QString path = QStringLiteral("/tmp/upload.txt");
    std::map<QString, QString> fields;
    Http()->UpLoadSign(path, fields);
}

void UploadConfirm(const ReaderIds& ids)
{
    QString name = QStringLiteral("/tmp/upload.txt"), fid, sha1, size, ltime;
    Http()->CurlCheckFileToS3(QStringLiteral("http://api.rezmo.test//?m=file&a=upload_back"), ids.folderId, name,
                              QStringLiteral("key"), fid, sha1, size, ltime);
}

void DownloadAddress(const ReaderIds& ids)
{
    QString url;
    Http()->GetFileS3Url(ids.fileId, url);
}

void SharedDownloadAddress(const ReaderIds& ids)
{
    QString url;
    Http()->GetShareFileS3Url(ids.fileId, ids.ownerUid, url);
}

void Profile(const ReaderIds&)
{
    BrixoInfo info;
    Http()->GetBrixoInfo(QStringLiteral("tester@rezmo.test"), QStringLiteral("Test-Pass-2026"), info);
}

void MicroblogPost(const ReaderIds&)
{
    Http()->ShareToBrixo(QStringLiteral("tester@rezmo.test"), QStringLiteral("Test-Pass-2026"),
                         QStringLiteral("hello"));
}

void EmptyBin(const ReaderIds&) { Http()->ClearRecycleAll(); }

// The requests whose answer gives only its code; each is its own request, so each is listed.
void RenameDir(const ReaderIds& ids) { Http()->ReNameDir(ids.folderId, QStringLiteral("renamed")); }
void DeleteDir(const ReaderIds& ids) { Http()->DeleteDir(ids.folderId); }
void DeleteFile(const ReaderIds& ids) { Http()->DeleteFileFromServer(ids.fileId); }
// The binned ids name entries in the recycle bin, as ReaderIds' defaults do.
void PurgeFile(const ReaderIds& ids) { Http()->DeleteRecycleFile(ids.binnedFileId); }
void PurgeDir(const ReaderIds& ids) { Http()->DeleteRecycleDir(ids.binnedFolderId); }
void RestoreFile(const ReaderIds& ids) { Http()->ReStoreRacycleFile(ids.binnedFileId); }
void RestoreDir(const ReaderIds& ids) { Http()->ReStoreRacycleDir(ids.binnedFolderId); }

void EmailShare(const ReaderIds& ids)
{
    QString fid = ids.fileId, address = QStringLiteral("friend@rezmo.test");
    Http()->ShareWithEmail(fid, address);
}

// The folder tree's own reload, which replaces the whole model at once.
void Reload(const ReaderIds&)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    // After the reload the maps are cleared, so the next input again starts from an empty model.
    model->ReloadServerFileMap();
    model->ClearAllMapData();
}

// The recycle bin as the file pane asks the model for it.
void ModelRecycleList(const ReaderIds&)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    // Fills the model's bin from one answer, then reads and deletes each id it produced. Ids the
    // parser made up are therefore looked up and removed too.
    model->GetRecycelFileInfoListFromServer(1, 5000);
    std::vector<QString> ids;
    model->GetRecycelFileVList(ids);
    for (const QString& id : ids) {
        RacycleFileInfo info;
        model->GetRacycleFileInfo(id, info);
        model->DelRacyleFileInfo(id);
    }
}

// The letters run without a gap from 'A', 31 entries up to '_'. ReaderOf depends on each entry
// sitting at index letter minus 'A', so a new reader must take the next letter at the end.
const Reader kReaders[] = {
    {'A', "load", &LoadTree},
    {'B', "servertime", &ServerTime},
    {'C', "token", &Token},
    {'D', "listing", &Listing},
    {'E', "createdir", &CreateDir},
    {'F', "renamefile", &RenameFile},
    {'G', "movedir", &MoveDir},
    {'H', "movefile", &MoveFile},
    {'I', "quota", &Quota},
    {'J', "recycle", &RecycleList},
    {'K', "hotfiles", &HotFiles},
    {'L', "hotcategories", &HotCategories},
    {'M', "savehotfile", &SaveHotFile},
    {'N', "sharelink", &ShareLink},
    {'O', "uploadsign", &UploadSign},
    {'P', "uploadconfirm", &UploadConfirm},
    {'Q', "downloadaddress", &DownloadAddress},
    {'R', "shareddownload", &SharedDownloadAddress},
    {'S', "profile", &Profile},
    {'T', "microblogpost", &MicroblogPost},
    {'U', "emptybin", &EmptyBin},
    {'V', "renamedir", &RenameDir},
    {'W', "deletedir", &DeleteDir},
    {'X', "deletefile", &DeleteFile},
    {'Y', "purgefile", &PurgeFile},
    {'Z', "purgedir", &PurgeDir},
    {'[', "restorefile", &RestoreFile},
    {'\\', "restoredir", &RestoreDir},
    {']', "emailshare", &EmailShare},
    {'^', "reload", &Reload},
    {'_', "modelrecycle", &ModelRecycleList},
};

}  // namespace

const Reader* Readers(int& count)
{
    // The count comes back through the argument, and the pointer refers to the static table.
    count = int(std::size(kReaders));
    return kReaders;
}

const Reader& ReaderOf(unsigned char first)
{
    const int count = int(std::size(kReaders));
    // Adding 256 keeps the value at zero or above before the modulo. For example, byte 0 gives (0
    // - 65 + 256) % 256 = 191, and 191 % 31 = 5, which is 'F' renamefile. Byte '`' (96) gives 31 %
    // 31 = 0, which wraps to 'A' load.
    const int fromA = (int(first) - 'A' + 256) % 256;  // 'A' is the first reader, any byte picks one
    return kReaders[fromA % count];
}

}  // namespace rzfuzz
