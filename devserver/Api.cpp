// The cloud API: the token request, the server clock, the report probe and every disk,
// recycle-bin, hot-file and sharing request, each checked as the real service would.
#include "ServerImpl.h"

#include <algorithm>

namespace rzdev {

namespace {
using Handler = Answer (*)(DevServer::Impl&, Call&);

constexpr const char* kMicroblogAppType = "tazrot";
// The largest page_size the recycle-bin and hot-file lists accept; a larger size is refused as a
// bad page, just like a size of zero.
constexpr int kMaxPageSize = 5000;

// True only when the form's field names equal expected element by element, so a missing, extra or
// reordered field all fail; used where the client's exact field order is part of the request.
bool fieldsInOrder(const Call& call, const std::vector<std::string>& expected)
{
    return call.log.partNames() == expected;
}

// Accepts one to nine decimal digits only, so std::stol never sees a sign, a blank or a value too
// big for a long; "20" gives 20, while "", "-1", "1e3" and a ten-digit text give false and leave
// out untouched.
bool parseCount(const std::string& text, long& out)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stol(text);
    return true;
}

// Sending form fields the service does not know is tolerated; a missing one is not.
bool hasFields(const Call& call, std::initializer_list<const char*> names)
{
    // Presence only: unlike fieldsInOrder, the order of the fields and any extra ones are not
    // checked.
    for (const char* name : names)
        if (!call.has(name))
            return false;
    return true;
}

Answer missingFields() { return errAnswer(errc::BadRequest, "missing form fields"); }

// A file entry as the listing sends it: length goes out as an unsigned 64-bit number, while ltime
// goes out as a decimal string.
Json::Value fileJson(const FileState& f)
{
    Json::Value v;
    v["id"] = f.id;
    v["dir_id"] = f.dirId;
    v["name"] = f.name;
    v["sha1"] = f.sha1;
    v["length"] = Json::UInt64(f.length);
    v["ltime"] = std::to_string(f.ltime);
    return v;
}

// A folder entry has pid where a file has dir_id, an empty sha1 and no length field.
Json::Value folderJson(const FolderState& f)
{
    Json::Value v;
    v["id"] = f.id;
    v["pid"] = f.pid;
    v["name"] = f.name;
    v["sha1"] = "";
    v["ltime"] = std::to_string(f.ltime);
    return v;
}

// Zero wraps data as a success; any other store code becomes an error carrying that code and a
// fixed message, and data is dropped.
Answer result(int rc, const Json::Value& data = Json::Value())
{
    return rc == 0 ? okAnswer(data) : errAnswer(rc, "request refused");
}

// ---- handlers (the store is locked around each) ----

Answer serverTime(DevServer::Impl&, Call&)
{
    // The answer is a bare JSON integer of the current seconds, passed to jsonAnswer rather than
    // wrapped by okAnswer.
    return jsonAnswer(Json::Value(Json::Int64(nowSeconds())));
}

Answer report(DevServer::Impl&, Call&)
{
    return okAnswer();
}

Answer getToken(DevServer::Impl& s, Call& call)
{
    // Checked before any field, so a token request over plain http is refused even when it is
    // signed correctly.
    if (!call.log.tls)
        return errAnswer(errc::NeedsTls, "the token request needs https");
    // The five fields must arrive in exactly this order; app_type, when it is sent at all, must be
    // the sixth and last.
    std::vector<std::string> names{"account", "password", "appkey", "time", "signature"};
    const bool microblog = call.has("app_type");
    if (microblog)
        names.push_back("app_type");
    if (!fieldsInOrder(call, names) || (microblog && call.field("app_type") != kMicroblogAppType))
        return errAnswer(errc::BadRequest, "unexpected form fields");
    const std::string account = call.field("account");
    const std::string password = call.field("password");
    // The signed text puts the keys in alphabetical order, not form order, e.g.
    // "account=a&appkey=k&password=p&time=t", and its HMAC-SHA256 under the app secret must equal
    // signature.
    const std::string base = "account=" + account + "&appkey=" + call.field("appkey") + "&password="
        + password + "&time=" + call.field("time");
    if (call.field("appkey") != s.appKey
        || !constantTimeEquals(hmacSha256Hex(s.appSecret, base), call.field("signature")))
        return errAnswer(errc::BadSignature, "bad signature");
    // An unknown account, a wrong password and an account not allowed this kind of login
    // (microblog when app_type was sent, else the normal one) all get the same error.
    const Account* acc = s.store->findAccount(account);
    if (!acc || !constantTimeEquals(acc->password, password)
        || !acc->allows(microblog ? MicroblogAccount : RezmoAccount))
        return errAnswer(errc::BadPassword, "wrong account or password");
    Json::Value data;
    data["token"] = s.store->issueToken(acc->uid);
    data["uid"] = acc->uid;
    return okAnswer(data);
}

Answer dirList(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"dir_id"}))
        return missingFields();
    std::vector<ListedEntry> entries;
    // A store refusal, such as an unknown folder, is passed on as its own code through result.
    const int rc = s.store->list(call.uid, call.field("dir_id"), entries);
    if (rc != 0)
        return result(rc);
    // With listNewestFirst set, the entries go out in the reverse of the order the store listed
    // them.
    if (s.listNewestFirst)
        std::reverse(entries.begin(), entries.end());
    Json::Value list(Json::arrayValue);
    for (const auto& e : entries)
        list.append(e.isDir ? folderJson(e.folder) : fileJson(e.file));
    Json::Value data;
    data["list"] = list;
    return okAnswer(data);
}

// The text after the last slash, or the whole text when there is none: "a/b/c.txt" gives "c.txt",
// and "dir/" gives "".
std::string lastComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Answer createDir(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"create_name", "parent_id"}))
        return missingFields();
    std::string id;
    // dir_id is filled in even when creation fails, but result drops data on a nonzero code, so
    // only a success carries the new id.
    const int rc = s.store->createFolder(call.uid, call.field("parent_id"), call.field("create_name"), id);
    Json::Value data;
    data["dir_id"] = id;
    return result(rc, data);
}

Answer renameDir(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"dir_id", "new_name"}))
        return missingFields();
    return result(s.store->renameFolder(call.uid, call.field("dir_id"), call.field("new_name")));
}

Answer renameFile(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"fid", "new_name"}))
        return missingFields();
    return result(s.store->renameFile(call.uid, call.field("fid"), call.field("new_name")));
}

Answer moveDir(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"dir_id", "new_name", "to_parent_id"}))
        return missingFields();
    std::string id = call.field("dir_id");
    const int rc = s.store->moveFolder(call.uid, id, call.field("new_name"), call.field("to_parent_id"));
    // When moveRules.newId is set, a successful move gives the folder a fresh id, and the answer
    // returns that id rather than the one the client sent.
    if (rc == 0 && s.store->moveRules.newId)
        id = s.store->renumber(call.uid, id);
    Json::Value data;
    data["dir_id"] = id;
    return result(rc, data);
}

Answer moveFile(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"fid", "new_name", "to_dir_id"}))
        return missingFields();
    std::string id = call.field("fid");
    const int rc = s.store->moveFile(call.uid, id, call.field("new_name"), call.field("to_dir_id"));
    // The same renumbering as for folders: on success with newId set, fid in the answer is the
    // file's new id.
    if (rc == 0 && s.store->moveRules.newId)
        id = s.store->renumber(call.uid, id);
    Json::Value data;
    data["fid"] = id;
    return result(rc, data);
}

Answer deleteDir(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"dir_id"}))
        return missingFields();
    return result(s.store->deleteFolder(call.uid, call.field("dir_id")));
}

Answer deleteFile(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"fid"}))
        return missingFields();
    return result(s.store->deleteFile(call.uid, call.field("fid")));
}

Answer quota(DevServer::Impl& s, Call& call)
{
    const UserDisk* disk = s.store->disk(call.uid);
    Json::Value data;
    // Both figures go out as decimal strings, not as JSON numbers.
    data["used"] = std::to_string(disk->used);
    data["total"] = std::to_string(disk->total);
    return okAnswer(data);
}

Answer recycleList(DevServer::Impl& s, Call& call)
{
    long page = 0, size = 0;
    // Pages count from 1: page 3 with page_size 20 gives bin entries 40 through 59, or fewer or
    // none when the bin is shorter.
    if (!parseCount(call.field("page"), page) || !parseCount(call.field("page_size"), size)
        || page < 1 || size < 1 || size > kMaxPageSize)
        return errAnswer(errc::BadRequest, "bad page");
    const auto& bin = *s.store->bin(call.uid);
    Json::Value list(Json::arrayValue);
    const size_t first = static_cast<size_t>((page - 1) * size);
    for (size_t i = first; i < bin.size() && i < first + static_cast<size_t>(size); ++i) {
        const RecycleState& e = bin[i].st;
        Json::Value v;
        v["id"] = e.id;
        v["name"] = e.name;
        v["dir_id"] = e.dirId;
        // A folder gets an empty size string; a file gets its size in decimal.
        v["size"] = e.isDir ? std::string() : std::to_string(e.size);
        v["dtime"] = std::to_string(e.dtime);
        v["ctime"] = std::to_string(e.ctime);
        list.append(v);
    }
    // Unlike dirList, data here is the bare array, with no list key around it.
    return okAnswer(list);
}

Answer recycleTruncate(DevServer::Impl& s, Call& call)
{
    s.store->truncateBin(call.uid);
    return okAnswer();
}

Answer recycleDeleteFile(DevServer::Impl& s, Call& call)
{
    return hasFields(call, {"fid"}) ? result(s.store->purge(call.uid, call.field("fid"), false)) : missingFields();
}

Answer recycleDeleteDir(DevServer::Impl& s, Call& call)
{
    return hasFields(call, {"dir_id"}) ? result(s.store->purge(call.uid, call.field("dir_id"), true)) : missingFields();
}

Answer recycleRestoreFile(DevServer::Impl& s, Call& call)
{
    return hasFields(call, {"fid"}) ? result(s.store->restore(call.uid, call.field("fid"), false)) : missingFields();
}

Answer recycleRestoreDir(DevServer::Impl& s, Call& call)
{
    return hasFields(call, {"dir_id"}) ? result(s.store->restore(call.uid, call.field("dir_id"), true)) : missingFields();
}

Answer hotFiles(DevServer::Impl& s, Call& call)
{
    long page = 0, size = 0;
    if (!parseCount(call.field("page_no"), page) || !parseCount(call.field("page_size"), size)
        || page < 1 || size < 1 || size > kMaxPageSize)
        return errAnswer(errc::BadRequest, "bad page");
    // The hot files of the category named by cid; paging then works as in recycleList, e.g.
    // page_no 2, page_size 10 gives items 10 through 19.
    const std::vector<HotFile> all = s.store->hotFiles(call.field("cid"));
    Json::Value items(Json::arrayValue);
    const size_t first = static_cast<size_t>((page - 1) * size);
    for (size_t i = first; i < all.size() && i < first + static_cast<size_t>(size); ++i) {
        const HotFile& f = all[i];
        Json::Value v;
        v["id"] = f.id;
        v["name"] = f.name;
        v["count"] = std::to_string(f.count);
        v["size"] = std::to_string(f.size);
        v["ctime"] = std::to_string(f.ctime);
        v["type"] = f.type;
        v["vuid"] = f.vuid;
        items.append(v);
    }
    Json::Value data;
    // total counts every hot file of the category before paging, so a client can work out how many
    // pages there are.
    data["total"] = std::to_string(all.size());
    data["items"] = items;
    return okAnswer(data);
}

Answer hotCategories(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"pid"}))
        return missingFields();
    Json::Value list(Json::arrayValue);
    for (const auto& c : s.store->hotCategories(call.field("pid"))) {
        Json::Value v;
        v["id"] = c.id;
        v["pid"] = c.pid;
        v["name"] = c.name;
        list.append(v);
    }
    return okAnswer(list);
}

Answer saveHotFile(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"fid"}))
        return missingFields();
    StoredFile copy;
    // copy receives the file the store adds to the caller's disk; the answer names that copy, not
    // the hot file that was sent.
    const int rc = s.store->saveHotFile(call.uid, call.field("fid"), copy);
    if (rc != 0)
        return result(rc);
    Json::Value data;
    data["fid"] = copy.st.id;
    data["name"] = copy.st.name;
    return okAnswer(data);
}

Answer shareFile(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"fid"}))
        return missingFields();
    std::string url;
    // The link is built on the storage base URL; on a refusal result drops brixo_url along with
    // the rest of data.
    const int rc = s.store->shareLink(call.uid, call.field("fid"), s.storageBaseUrl(), url);
    Json::Value data;
    data["brixo_url"] = url;
    return result(rc, data);
}

Answer emailShare(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"fid", "to_email"}))
        return missingFields();
    return result(s.store->emailShare(call.uid, call.field("fid"), call.field("to_email")));
}

Answer uploadSign(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"file_name"}))
        return missingFields();
    // Only the last path component is checked and signed, so "docs/a.txt" is validated as "a.txt".
    const std::string name = lastComponent(call.field("file_name"));
    if (!validName(name))
        return errAnswer(errc::BadRequest, "bad file name");
    std::string policy;
    // The store keeps the key for this uid and name; the storage upload and then upload_back must
    // present it, in that order.
    const std::string key = s.store->newUploadKey(call.uid, name, policy);
    Json::Value root;
    // Built by hand with err_code 0 and every field at the top level, instead of going through
    // okAnswer's data.
    root["err_code"] = 0;
    root["post_url"] = s.storageBaseUrl() + "/storage/upload";
    root["key"] = key;
    root["policy"] = policy;
    // The signature binds the key to its policy, joined by "|", under the same app secret as the
    // token check.
    root["signature"] = hmacSha256Hex(s.appSecret, key + "|" + policy);
    return jsonAnswer(root);
}

Answer uploadBack(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"dir_id", "file_name", "key"}))
        return missingFields();
    UploadKey* key = s.store->uploadKey(call.field("key"));
    // The key must exist, belong to the caller and already have its blob stored, so upload_back
    // only succeeds after the storage upload has finished.
    if (!key || key->uid != call.uid || !key->stored)
        return errAnswer(errc::UploadKey, "unknown upload key");
    StoredFile file;
    // Only the exact fover value "rename" sets the flag; any other value, or none at all, passes
    // false.
    const int rc = s.store->addFileBlob(call.uid, call.field("dir_id"), lastComponent(call.field("file_name")),
                                        key->blob, key->sha1, key->length, call.field("fover") == "rename", file);
    if (rc != 0)
        return result(rc);
    // The key is dropped only after the file is added, so an upload_back the store refuses can be
    // sent again with the same key.
    s.store->dropUploadKey(call.field("key"));
    Json::Value data;
    data["fid"] = file.st.id;
    data["sha1"] = file.st.sha1;
    data["name"] = file.st.name;
    data["size"] = Json::UInt64(file.st.length);
    data["ltime"] = Json::Int64(file.st.ltime);
    return okAnswer(data);
}

Answer downloadUrl(DevServer::Impl& s, const std::string& uid, const std::string& fid, bool anonymous)
{
    std::string ticket;
    const int rc = s.store->downloadTicket(uid, fid, anonymous, ticket);
    if (rc != 0)
        return result(rc);
    Json::Value data;
    // The ticket and the fid both travel in the query string of the storage download URL.
    data["s3_url"] = s.storageBaseUrl() + "/storage/download?ticket=" + ticket + "&fid=" + fid;
    return okAnswer(data);
}

Answer fileInfo(DevServer::Impl& s, Call& call)
{
    return hasFields(call, {"fid"}) ? downloadUrl(s, call.uid, call.field("fid"), false) : missingFields();
}

Answer fileInfoAnon(DevServer::Impl& s, Call& call)
{
    if (!hasFields(call, {"uid", "fid"}))
        return missingFields();
    const std::string owner = call.field("uid");
    // The ticket is anonymous only when the uid field names another user; asking for one's own
    // file this way gets an ordinary ticket.
    return downloadUrl(s, owner, call.field("fid"), owner != call.uid);
}

// None needs nothing; Token maps a token field to a uid; Cuid takes the uid from a cuid field
// naming a known user.
enum class Auth { None, Token, Cuid };
struct Endpoint { Handler handler; Auth auth; };

const std::map<std::string, Endpoint>& endpoints()
{
    static const std::map<std::string, Endpoint> table{
        {endpoint::ServerTime, {serverTime, Auth::None}},
        {endpoint::Report, {report, Auth::None}},
        {endpoint::Token, {getToken, Auth::None}},
        {"dir/getlist", {dirList, Auth::Token}},
        {"dir/create_dir", {createDir, Auth::Token}},
        {"dir/rename_dir", {renameDir, Auth::Token}},
        {"file/rename_file", {renameFile, Auth::Token}},
        {"dir/move_dir", {moveDir, Auth::Token}},
        {"file/move_file", {moveFile, Auth::Token}},
        {"dir/delete_dir", {deleteDir, Auth::Token}},
        {"file/delete_file", {deleteFile, Auth::Token}},
        {"file/get_quota", {quota, Auth::Token}},
        {"recycle/get_list", {recycleList, Auth::Token}},
        {"recycle/truncate_recycle", {recycleTruncate, Auth::Token}},
        {"recycle/delete_file", {recycleDeleteFile, Auth::Token}},
        {"recycle/delete_dir", {recycleDeleteDir, Auth::Token}},
        {"recycle/restore_file", {recycleRestoreFile, Auth::Token}},
        {"recycle/restore_dir", {recycleRestoreDir, Auth::Token}},
        {"file/hot", {hotFiles, Auth::Cuid}},
        {"cate/getList", {hotCategories, Auth::Cuid}},
        {"file/save_file_to_my_box", {saveHotFile, Auth::Token}},
        {"file/share_file", {shareFile, Auth::Token}},
        {"file/email_share_file", {emailShare, Auth::Token}},
        {"file/upload_sign", {uploadSign, Auth::Token}},
        {"file/upload_back", {uploadBack, Auth::Token}},
        {"file/get_file_info", {fileInfo, Auth::Token}},
        {"file/get_file_info_anon", {fileInfoAnon, Auth::Token}},
    };
    return table;
}
}  // namespace

Answer handleApi(DevServer::Impl& s, Call& call)
{
    auto it = endpoints().find(call.log.endpoint);
    if (it == endpoints().end())
        return Answer{404, "<html><body>Not Found</body></html>", "text/html"};
    // One mutex covers both the authorization and the handler, so each request reads and changes
    // the store alone.
    std::lock_guard<std::mutex> lock(s.mutex);
    switch (it->second.auth) {
    case Auth::Token:
        // The token is the first form field of every request that carries it.
        call.uid = call.log.parts.empty() || call.log.parts.front().name != "token"
            ? std::string() : s.store->uidOfToken(call.log.parts.front().value);
        if (call.uid.empty())
            return errAnswer(errc::TokenExpired, "token expired");
        break;
    case Auth::Cuid:
        // cuid must be the first field and must name a uid the store knows; that uid then becomes
        // the caller's.
        if (call.log.parts.empty() || call.log.parts.front().name != "cuid"
            || !s.store->hasUid(call.field("cuid")))
            return errAnswer(errc::BadRequest, "unknown user");
        call.uid = call.field("cuid");
        break;
    case Auth::None:
        break;
    }
    // The handler still runs under the lock, with call.uid set for Token and Cuid endpoints and
    // left as it was for None.
    return it->second.handler(s, call);
}

}  // namespace rzdev
