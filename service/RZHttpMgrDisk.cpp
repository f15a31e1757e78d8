// Requests on the user's disk: the folder listing, file and folder operations, the recycle bin,
// hot files and sharing. Each is the shared API skeleton with its path, fields and answer keys.
#include "RZHttpMgr.h"

#include "RZApiCall.h"
#include "RZHelpers.h"
#include "RZJson.h"
#include "RZResultCodes.h"

#include <climits>

using rzjson::Member;

namespace {

// Reads each entry of an answer array into a record, keyed by its id (an id already there keeps its
// first record), and lists every id in the answer's order.
template <typename Record>
void ReadList(const Json::Value& list, std::map<QString, Record>& byId, std::vector<QString>& ids,
              Record (*read)(const Json::Value&))
{
    for (Json::ArrayIndex i = 0; i < rzjson::Count(list); ++i) {
        // Neither byId nor ids is cleared first, so a caller's earlier contents stay and new
        // entries are added after them.
        const Record record = read(list[i]);
        byId.emplace(record.id, record);
        ids.push_back(record.id);
    }
}

RacycleFileInfo ReadRecycleEntry(const Json::Value& entry)
{
    RacycleFileInfo info;
    info.id = rzjson::Text(Member(entry, "id"));
    info.name = rzjson::Text(Member(entry, "name"));
    info.dirId = rzjson::Local8(Member(entry, "dir_id"));
    info.size = rzjson::Local8(Member(entry, "size"));
    info.dtime = rzjson::Local8(Member(entry, "dtime"));
    info.ctime = rzjson::Local8(Member(entry, "ctime"));
    return info;
}

HotFileInfo ReadHotFile(const Json::Value& item)
{
    HotFileInfo info;
    info.name = rzjson::Text(Member(item, "name"));
    info.id = rzjson::Text(Member(item, "id"));
    info.count = rzjson::Local8(Member(item, "count"));
    info.size = rzjson::Local8(Member(item, "size"));
    info.ctime = rzjson::Local8(Member(item, "ctime"));
    info.type = rzjson::Local8(Member(item, "type"));
    info.vuid = rzjson::Local8(Member(item, "vuid"));
    return info;
}

}  // namespace

// Only the last path component is sent as the folder name: "/docs/new" sends "new". newId is
// overwritten whenever an answer was parsed, whatever its err_code.
int RZHttpMgr::CreateDir(QString path, QString parentName, QString parentId, QString& newId)
{
    RZApiCall call = ApiCall("/?m=dir&a=create_dir", Renews);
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
    return ApiCall("/index.php?m=dir&a=rename_dir", Renews)
        .Token()
        .Local8("dir_id", dirId)
        .Text("new_name", newName)
        .Send();
}

int RZHttpMgr::ReNameFile(QString fid, QString newName)
{
    return ApiCall("/index.php?m=file&a=rename_file", Renews)
        .Token()
        .Local8("fid", fid)
        .Text("new_name", newName)
        .Send();
}

int RZHttpMgr::MoveDir(QString& dirId, QString newName, QString toParentId)
{
    RZApiCall call = ApiCall("/index.php?m=dir&a=move_dir", Renews);
    const int result = call.Token()
                           .Local8("dir_id", dirId)
                           .Text("new_name", newName)
                           .Local8("to_parent_id", toParentId)
                           .Send();
    // dirId is in-out: it is handed to TextOrInt with the answer's "dir_id" whether or not an
    // answer was parsed, so the caller may get back the id the service assigned after the move.
    rzjson::TextOrInt(Member(call.Data(), "dir_id"), dirId);
    return result;
}

int RZHttpMgr::MoveServerFile(QString& fid, QString newName, QString toDirId)
{
    RZApiCall call = ApiCall("/index.php?m=file&a=move_file", Renews);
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
    return ApiCall("/index.php?m=dir&a=delete_dir", Renews).Token().Local8("dir_id", dirId).Send();
}

int RZHttpMgr::DeleteFileFromServer(const QString& fid)
{
    return ApiCall("/index.php?m=file&a=delete_file", Renews).Token().Local8("fid", fid).Send();
}

// used and total are parsed from text and left untouched when no answer was parsed.
int RZHttpMgr::GetSpaceInfo(qint64& used, qint64& total)
{
    RZApiCall call = ApiCall("/index.php?m=file&a=get_quota", Renews);
    const int result = call.Token().Send();
    if (call.Answered()) {
        used = rzjson::ByteCountFromText(rzjson::Text(Member(call.Data(), "used")));
        total = rzjson::ByteCountFromText(rzjson::Text(Member(call.Data(), "total")));
    }
    return result;
}

// Built with DoesNotRenew, so a 702 goes back to the caller with no renewal. "data" is read as the
// array of entries itself, and it is read even when err_code is not 0.
int RZHttpMgr::GetRacycleFileList(QString page, QString pageSize, std::map<QString, RacycleFileInfo>& entries,
                                  std::vector<QString>& ids)
{
    RZApiCall call = ApiCall("/?m=recycle&a=get_list", DoesNotRenew);
    const int result = call.Token().Local8("page_size", pageSize).Local8("page", page).ListingAnswer().Send();
    if (!call.Answered())
        return rzresult::kNoAnswer;
    ReadList(call.Data(), entries, ids, &ReadRecycleEntry);
    return result;
}

// Like listing the bin and deleting a file from it, this call does not renew on 702, while
// deleting or restoring folders and restoring files do.
int RZHttpMgr::ClearRecycleAll()
{
    return ApiCall("/?m=recycle&a=truncate_recycle", DoesNotRenew).Token().Send();
}

int RZHttpMgr::DeleteRecycleFile(const QString& fid)
{
    return ApiCall("/?m=recycle&a=delete_file", DoesNotRenew).Token().Local8("fid", fid).Send();
}

int RZHttpMgr::DeleteRecycleDir(const QString& dirId)
{
    return ApiCall("/?m=recycle&a=delete_dir", Renews).Token().Local8("dir_id", dirId).Send();
}

int RZHttpMgr::ReStoreRacycleFile(const QString& fid)
{
    return ApiCall("/?m=recycle&a=restore_file", Renews).Token().Local8("fid", fid).Send();
}

int RZHttpMgr::ReStoreRacycleDir(const QString& dirId)
{
    return ApiCall("/?m=recycle&a=restore_dir", Renews).Token().Local8("dir_id", dirId).Send();
}

// The caller is named by "cuid" from GetUID() rather than by the token, yet the call still renews
// on 702.
int RZHttpMgr::GetHotFileList(QString pageNo, QString pageSize, std::map<QString, HotFileInfo>& entries,
                              std::vector<QString>& ids, int& total, QString cid)
{
    RZApiCall call = ApiCall("/?m=file&a=hot", Renews);
    const int result = call.Bytes("cuid", GetUID())
                           .Text("page_no", pageNo)
                           .Text("page_size", pageSize)
                           .Text("cid", cid)
                           .Send();
    // Except on a 702, the outputs are filled from any parsed answer, even one whose err_code is
    // not 0.
    if (!call.Answered() || result == rzresult::kTokenExpired)
        return result;
    const Json::Value& totalValue = Member(call.Data(), "total");
    // total may come as a JSON integer or as digits in text. Text is clamped, so "3000000000"
    // gives 2147483647. Any other type leaves total unchanged.
    if (rzjson::IsInteger(totalValue))
        total = rzjson::Code(totalValue);
    else if (totalValue.isString())
        total = int(qMin<quint64>(rzjson::UnsignedFromText(rzjson::Text(totalValue)), quint64(INT_MAX)));
    // Here the entries are under data.items, not in "data" itself as in the recycle list.
    ReadList(Member(call.Data(), "items"), entries, ids, &ReadHotFile);
    return result;
}

int RZHttpMgr::GetHotFileCateList(const QString& pid, std::map<QString, HotFileCateInfo>& categories)
{
    RZApiCall call = ApiCall("/?m=cate&a=getList", Renews);
    const int result = call.Bytes("cuid", GetUID()).Text("pid", pid).Send();
    // Unlike the other readers, the categories are filled only when err_code is 0.
    if (result != rzresult::kOk)
        return result;
    const Json::Value& data = call.Data();
    for (Json::ArrayIndex i = 0; i < rzjson::Count(data); ++i) {
        HotFileCateInfo info;
        info.id = rzjson::IdText(Member(data[i], "id"));
        info.pid = rzjson::IdText(Member(data[i], "pid"));
        info.name = rzjson::Text(Member(data[i], "name"));
        categories.emplace(info.id, info);
        // A parent is found only if it is already in the map, so a child listed before its parent
        // is not linked. For [{id 2, pid 1}, {id 1, pid 0}], category 1 ends with no children.
        const auto parent = categories.find(info.pid);
        // A category that names itself as parent is not its own child.
        if (parent != categories.end() && info.pid != info.id)
            parent->second.children.push_back(info.id);
    }
    return rzresult::kOk;
}

int RZHttpMgr::SaveHotFileToMyRezmo(QString& fid, QString& name)
{
    RZApiCall call = ApiCall("/?m=file&a=save_file_to_my_box", Renews);
    const int result = call.Token().Local8("fid", fid).Send();
    if (call.Answered()) {
        // On success fid becomes the id of the saved copy, and name changes only when the answer
        // carries a "name".
        fid = rzjson::Local8(Member(call.Data(), "fid"));
        const Json::Value& newName = Member(call.Data(), "name");
        if (!newName.isNull())
            name = rzjson::Text(newName);
    }
    return result;
}

int RZHttpMgr::ShareFile(const QString& fid, QString& url)
{
    RZApiCall call = ApiCall("/?m=file&a=share_file", Renews);
    const int result = call.Token().Local8("fid", fid).Send();
    if (call.Answered())
        url = rzjson::Local8(Member(call.Data(), "brixo_url"));
    return result;
}

int RZHttpMgr::ShareWithEmail(QString& fid, QString& address)
{
    return ApiCall("/index.php?m=file&a=email_share_file", Renews)
        .Token()
        .Local8("fid", fid)
        .Text("to_email", address)
        .Send();
}
