// Requests on the user's disk: the folder listing, file and folder operations, the recycle bin,
// hot files and sharing. Each is the shared API skeleton with its path, fields and answer keys.
#include "RZHttpMgr.h"

#include "RZHttpMgrApiCall.h"
#include "RZHttpMgrJson.h"

#include <climits>
#include <set>

using rzjson::Member;

namespace {
const int kNoAnswer = 99;
const int kTokenExpired = 702;
// The microblog's private-message folder ends a listing.
const char kPrivateMessageFolder[] = "Brixo私信文件";

// Answer keys that hold an id either as text or as an integer.
QString IdText(const Json::Value& v)
{
    QString out;
    rzjson::TextOrInt(v, out);
    return out;
}

int SimpleCall(const char* path, RZApiCall::Renewal renewal, const char* idName, const QString& id)
{
    return RZApiCall(RZApiCall::ApiUrl(path), renewal).Token().Local8(idName, id).Send();
}
}  // namespace

namespace {
// Folders already listed in this walk, and the folders on the path from the root to the one
// being listed: server data that loops (a folder that is its own ancestor) must not recurse.
struct ListingWalk {
    std::map<QString, _FileInfo>& fileById;
    std::map<QString, std::vector<QString>>& childrenOfDir;
    std::set<QString> listed;
    std::set<QString> ancestors;

    int List(const QString& dirId);
};

int ListingWalk::List(const QString& dirId)
{
    listed.insert(dirId);
    RZApiCall call(RZApiCall::ApiUrl("/index.php?m=dir&a=getlist"), RZApiCall::Renews);
    const int result = call.Token().Local8("dir_id", dirId).Send();
    if (result != 0)
        return result;
    ancestors.insert(dirId);
    const Json::Value& list = Member(call.Data(), "list");
    for (Json::ArrayIndex i = 0; i < rzjson::Count(list); ++i) {
        const Json::Value& entry = list[i];
        if (!entry.isObject())
            continue;  // not an entry at all
        _FileInfo info;
        info.name = rzjson::Text(Member(entry, "name"));
        info.sha1 = rzjson::Text(Member(entry, "sha1"));
        if (info.name == QString::fromUtf8(kPrivateMessageFolder))
            break;
        info.ltime = rzjson::Text(Member(entry, "ltime"));
        if (info.sha1.isEmpty()) {
            info.isDir = true;
            info.id = IdText(Member(entry, "id"));
            info.pid = IdText(Member(entry, "pid"));
            if (ancestors.count(info.id))
                continue;  // a loop back up the tree: neither listed again nor linked
            childrenOfDir[info.pid].push_back(info.id);
            if (!listed.count(info.id)) {
                const int sub = List(info.id);
                if (sub != 0)
                    return sub;
            }
        } else {
            info.isDir = false;
            info.id = rzjson::Text(Member(entry, "id"));
            info.pid = rzjson::Text(Member(entry, "dir_id"));
            rzjson::TextOrInt(Member(entry, "length"), info.length);
            childrenOfDir[info.pid].push_back(info.id);
        }
        fileById.emplace(info.id, info);
    }
    ancestors.erase(dirId);
    return 0;
}
}  // namespace

int RZHttpMgr::GetFileList(QString dirId, std::map<QString, _FileInfo>& fileById,
                           std::map<QString, std::vector<QString>>& childrenOfDir)
{
    ListingWalk walk{fileById, childrenOfDir, {}, {}};
    return walk.List(dirId);
}

int RZHttpMgr::CreateDir(QString path, QString parentName, QString parentId, QString& newId)
{
    RZApiCall call(RZApiCall::ApiUrl("/?m=dir&a=create_dir"), RZApiCall::Renews);
    const int result = call.Token()
                           .Text("create_name", LastComponent(path))
                           .Text("parent_name", parentName)
                           .Local8("parent_id", parentId)
                           .Send();
    if (call.Answered())
        newId = rzjson::Local8(Member(call.Data(), "dir_id"));
    return result;
}

int RZHttpMgr::ReNameDir(QString dirId, QString newName)
{
    return RZApiCall(RZApiCall::ApiUrl("/index.php?m=dir&a=rename_dir"), RZApiCall::Renews)
        .Token()
        .Local8("dir_id", dirId)
        .Text("new_name", newName)
        .Send();
}

int RZHttpMgr::ReNameFile(QString fid, QString newName)
{
    return RZApiCall(RZApiCall::ApiUrl("/index.php?m=file&a=rename_file"), RZApiCall::Renews)
        .Token()
        .Local8("fid", fid)
        .Text("new_name", newName)
        .Send();
}

int RZHttpMgr::MoveDir(QString& dirId, QString newName, QString toParentId)
{
    RZApiCall call(RZApiCall::ApiUrl("/index.php?m=dir&a=move_dir"), RZApiCall::Renews);
    const int result = call.Token()
                           .Local8("dir_id", dirId)
                           .Text("new_name", newName)
                           .Local8("to_parent_id", toParentId)
                           .Send();
    rzjson::TextOrInt(Member(call.Data(), "dir_id"), dirId);
    return result;
}

int RZHttpMgr::MoveServerFile(QString& fid, QString newName, QString toDirId)
{
    RZApiCall call(RZApiCall::ApiUrl("/index.php?m=file&a=move_file"), RZApiCall::Renews);
    const int result = call.Token()
                           .Local8("fid", fid)
                           .Text("new_name", newName)
                           .Local8("to_dir_id", toDirId)
                           .Send();
    rzjson::TextOrInt(Member(call.Data(), "fid"), fid);
    return result;
}

int RZHttpMgr::DeleteDir(const QString& dirId)
{
    return SimpleCall("/index.php?m=dir&a=delete_dir", RZApiCall::Renews, "dir_id", dirId);
}

int RZHttpMgr::DeleteFileFromServer(const QString& fid)
{
    return SimpleCall("/index.php?m=file&a=delete_file", RZApiCall::Renews, "fid", fid);
}

int RZHttpMgr::GetSpaceInfo(qint64& used, qint64& total)
{
    RZApiCall call(RZApiCall::ApiUrl("/index.php?m=file&a=get_quota"), RZApiCall::Renews);
    const int result = call.Token().Send();
    if (call.Answered()) {
        used = qint64(rzjson::UnsignedFromText(rzjson::Text(Member(call.Data(), "used"))));
        total = qint64(rzjson::UnsignedFromText(rzjson::Text(Member(call.Data(), "total"))));
    }
    return result;
}

int RZHttpMgr::GetRacycleFileList(QString page, QString pageSize, std::map<QString, RacycleFileInfo>& entries,
                                  std::vector<QString>& ids)
{
    RZApiCall call(RZApiCall::ApiUrl("/?m=recycle&a=get_list"), RZApiCall::DoesNotRenew);
    const int result = call.Token().Local8("page_size", pageSize).Local8("page", page).Send();
    if (!call.Answered())
        return kNoAnswer;
    const Json::Value& data = call.Data();
    for (Json::ArrayIndex i = 0; i < rzjson::Count(data); ++i) {
        const Json::Value& entry = data[i];
        RacycleFileInfo info;
        info.id = rzjson::Text(Member(entry, "id"));
        info.name = rzjson::Text(Member(entry, "name"));
        info.dirId = rzjson::Local8(Member(entry, "dir_id"));
        info.size = rzjson::Local8(Member(entry, "size"));
        info.dtime = rzjson::Local8(Member(entry, "dtime"));
        info.ctime = rzjson::Local8(Member(entry, "ctime"));
        entries.emplace(info.id, info);
        ids.push_back(info.id);
    }
    return result;
}

int RZHttpMgr::ClearRecycleAll()
{
    return RZApiCall(RZApiCall::ApiUrl("/?m=recycle&a=truncate_recycle"), RZApiCall::DoesNotRenew).Token().Send();
}

int RZHttpMgr::DeleteRecycleFile(const QString& fid)
{
    return SimpleCall("/?m=recycle&a=delete_file", RZApiCall::DoesNotRenew, "fid", fid);
}

int RZHttpMgr::DeleteRecycleDir(const QString& dirId)
{
    return SimpleCall("/?m=recycle&a=delete_dir", RZApiCall::Renews, "dir_id", dirId);
}

int RZHttpMgr::ReStoreRacycleFile(const QString& fid)
{
    return SimpleCall("/?m=recycle&a=restore_file", RZApiCall::Renews, "fid", fid);
}

int RZHttpMgr::ReStoreRacycleDir(const QString& dirId)
{
    return SimpleCall("/?m=recycle&a=restore_dir", RZApiCall::Renews, "dir_id", dirId);
}

int RZHttpMgr::GetHotFileList(QString pageNo, QString pageSize, std::map<QString, HotFileInfo>& entries,
                              std::vector<QString>& ids, int& total, QString cid)
{
    RZApiCall call(RZApiCall::ApiUrl("/?m=file&a=hot"), RZApiCall::Renews);
    const int result = call.Bytes("cuid", GetUID())
                           .Text("page_no", pageNo)
                           .Text("page_size", pageSize)
                           .Text("cid", cid)
                           .Send();
    if (!call.Answered() || result == kTokenExpired)
        return result;
    const Json::Value& totalValue = Member(call.Data(), "total");
    if (rzjson::IsInteger(totalValue))
        total = rzjson::Code(totalValue);
    else if (totalValue.isString())
        total = int(qMin<quint64>(rzjson::UnsignedFromText(rzjson::Text(totalValue)), quint64(INT_MAX)));
    const Json::Value& items = Member(call.Data(), "items");
    for (Json::ArrayIndex i = 0; i < rzjson::Count(items); ++i) {
        const Json::Value& item = items[i];
        HotFileInfo info;
        info.name = rzjson::Text(Member(item, "name"));
        info.id = rzjson::Text(Member(item, "id"));
        info.count = rzjson::Local8(Member(item, "count"));
        info.size = rzjson::Local8(Member(item, "size"));
        info.ctime = rzjson::Local8(Member(item, "ctime"));
        info.type = rzjson::Local8(Member(item, "type"));
        info.vuid = rzjson::Local8(Member(item, "vuid"));
        entries.emplace(info.id, info);
        ids.push_back(info.id);
    }
    return result;
}

int RZHttpMgr::GetHotFileCateList(const QString& pid, std::map<QString, HotFileCateInfo>& categories)
{
    RZApiCall call(RZApiCall::ApiUrl("/?m=cate&a=getList"), RZApiCall::Renews);
    const int result = call.Bytes("cuid", GetUID()).Text("pid", pid).Send();
    if (result != 0)
        return result;
    const Json::Value& data = call.Data();
    for (Json::ArrayIndex i = 0; i < rzjson::Count(data); ++i) {
        HotFileCateInfo info;
        info.id = IdText(Member(data[i], "id"));
        info.pid = IdText(Member(data[i], "pid"));
        info.name = rzjson::Text(Member(data[i], "name"));
        categories.emplace(info.id, info);
        const auto parent = categories.find(info.pid);
        // A category that names itself as parent is not its own child.
        if (parent != categories.end() && info.pid != info.id)
            parent->second.children.push_back(info.id);
    }
    return 0;
}

int RZHttpMgr::SaveHotFileToMyRezmo(QString& fid, QString& name)
{
    RZApiCall call(RZApiCall::ApiUrl("/?m=file&a=save_file_to_my_box"), RZApiCall::Renews);
    const int result = call.Token().Local8("fid", fid).Send();
    if (call.Answered()) {
        fid = rzjson::Local8(Member(call.Data(), "fid"));
        const Json::Value& newName = Member(call.Data(), "name");
        if (!newName.isNull())
            name = rzjson::Text(newName);
    }
    return result;
}

int RZHttpMgr::ShareFile(const QString& fid, QString& url)
{
    RZApiCall call(RZApiCall::ApiUrl("/?m=file&a=share_file"), RZApiCall::Renews);
    const int result = call.Token().Local8("fid", fid).InteractiveTimeout().Send();
    if (call.Answered())
        url = rzjson::Local8(Member(call.Data(), "brixo_url"));
    return result;
}

int RZHttpMgr::ShareWithEmail(QString& fid, QString& address)
{
    return RZApiCall(RZApiCall::ApiUrl("/index.php?m=file&a=email_share_file"), RZApiCall::Renews)
        .Token()
        .Local8("fid", fid)
        .Text("to_email", address)
        .InteractiveTimeout()
        .Send();
}
