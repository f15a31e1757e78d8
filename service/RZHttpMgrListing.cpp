// The remote folder listing: the whole tree below a folder, depth first in the service's order,
// one request per folder. The walk keeps its path on an explicit stack, so no answer, however
// deep, can exhaust the thread's stack, and it stops descending at kMaxFolderDepth.
#include "RZHttpMgr.h"

#include "RZApiCall.h"
#include "RZJson.h"
#include "RZResultCodes.h"

#include <functional>
#include <set>

using rzjson::Member;

namespace {
// The microblog's private-message folder ends a listing.
const char kPrivateMessageFolder[] = "Brixo私信文件";

// Answer keys that hold an id either as text or as an integer.
QString IdText(const Json::Value& v)
{
    QString out;
    rzjson::TextOrInt(v, out);
    return out;
}

// One listed folder whose entries are being walked.
struct Frame {
    QString dirId;
    std::vector<_FileInfo> entries;
    size_t next = 0;
};

// The entries of one listing in the service's order, up to the private-message folder.
std::vector<_FileInfo> ReadEntries(const Json::Value& list)
{
    std::vector<_FileInfo> entries;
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
        info.isDir = info.sha1.isEmpty();
        if (info.isDir) {
            info.id = IdText(Member(entry, "id"));
            info.pid = IdText(Member(entry, "pid"));
        } else {
            info.id = rzjson::Text(Member(entry, "id"));
            info.pid = rzjson::Text(Member(entry, "dir_id"));
            rzjson::TextOrInt(Member(entry, "length"), info.length);
        }
        entries.push_back(std::move(info));
    }
    return entries;
}

// Folders already listed in this walk, and those on the path from the top to the one being
// walked: server data that loops (a folder that is its own ancestor) is never listed again.
class ListingWalk {
public:
    using ListCall = std::function<RZApiCall()>;  // one folder's request, without its fields

    ListingWalk(ListCall listCall, std::map<QString, _FileInfo>& fileById,
                std::map<QString, std::vector<QString>>& childrenOfDir)
        : listCall(std::move(listCall))
        , fileById(fileById)
        , childrenOfDir(childrenOfDir)
    {
    }

    int Run(const QString& top);
    bool DeeperNotListed() const { return deeperNotListed; }

private:
    int Open(const QString& dirId);
    // A folder entry of the frame on top: linked to its parent, then listed unless it cannot be.
    int Enter(const _FileInfo& folder);

    ListCall listCall;
    std::map<QString, _FileInfo>& fileById;
    std::map<QString, std::vector<QString>>& childrenOfDir;
    std::vector<Frame> stack;
    std::set<QString> listed;
    std::set<QString> onPath;
    bool deeperNotListed = false;
};

int ListingWalk::Open(const QString& dirId)
{
    listed.insert(dirId);
    RZApiCall call = listCall();
    const int result = call.Token().Local8("dir_id", dirId).ListingAnswer().Send();
    if (result != rzresult::kOk)
        return result;
    onPath.insert(dirId);
    stack.push_back(Frame{dirId, ReadEntries(Member(call.Data(), "list")), 0});
    return 0;
}

int ListingWalk::Enter(const _FileInfo& folder)
{
    if (onPath.count(folder.id))
        return 0;  // a loop back up the tree: neither listed again nor linked
    childrenOfDir[folder.pid].push_back(folder.id);
    if (listed.count(folder.id)) {
        fileById.emplace(folder.id, folder);
        return 0;
    }
    // The stack holds the top folder and one frame per level below it.
    if (stack.size() > size_t(kMaxFolderDepth)) {
        deeperNotListed = true;
        fileById.emplace(folder.id, folder);
        return 0;
    }
    return Open(folder.id);  // its record is stored once its own listing is done
}

int ListingWalk::Run(const QString& top)
{
    if (const int result = Open(top))
        return result;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.entries.size()) {
            onPath.erase(frame.dirId);
            stack.pop_back();
            if (!stack.empty()) {
                const _FileInfo& done = stack.back().entries[stack.back().next - 1];
                fileById.emplace(done.id, done);
            }
            continue;
        }
        const _FileInfo entry = frame.entries[frame.next++];  // a copy: Enter may grow the stack
        if (entry.isDir) {
            if (const int result = Enter(entry))
                return result;  // the failed folder's own record is not stored
        } else {
            childrenOfDir[entry.pid].push_back(entry.id);
            fileById.emplace(entry.id, entry);
        }
    }
    return 0;
}
}  // namespace

int RZHttpMgr::GetFileList(QString dirId, std::map<QString, _FileInfo>& fileById,
                           std::map<QString, std::vector<QString>>& childrenOfDir, bool* deeperNotListed)
{
    ListingWalk walk([this] { return ApiCall("/index.php?m=dir&a=getlist", Renews); }, fileById, childrenOfDir);
    const int result = walk.Run(dirId);
    if (deeperNotListed)
        *deeperNotListed = walk.DeeperNotListed();
    return result;
}
