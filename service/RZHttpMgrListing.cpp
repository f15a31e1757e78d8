// The remote folder listing: the whole tree below a folder, depth first in the service's order,
// one request per folder, several of them on their way at once. The walk keeps its path on an
// explicit stack, so no answer, however deep, can exhaust the thread's stack, and it stops
// descending at kMaxFolderDepth.
#include "RZHttpMgr.h"

#include "RZApiBatch.h"
#include "RZApiCall.h"
#include "RZJson.h"
#include "RZResultCodes.h"

#include <QHash>
#include <deque>
#include <functional>
#include <memory>
#include <set>

using rzjson::Member;

namespace {
// The microblog's private-message folder ends a listing.
const char kPrivateMessageFolder[] = "Brixo私信文件";
// Token renewals one walk may make; a listing that still meets 702 after them fails the walk.
constexpr int kMaxWalkRenewals = 1;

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
            info.id = rzjson::IdText(Member(entry, "id"));
            info.pid = rzjson::IdText(Member(entry, "pid"));
        } else {
            info.id = rzjson::Text(Member(entry, "id"));
            info.pid = rzjson::Text(Member(entry, "dir_id"));
            rzjson::TextOrInt(Member(entry, "length"), info.length);
        }
        entries.push_back(std::move(info));
    }
    return entries;
}

// Folder listings fetched ahead of the walk, up to a fixed number at once. The walk asks for the
// listing it needs next; while that one is on its way the other slots go to folders already
// seen and not yet listed, the most recently found first, which is the order the walk will ask
// for them. A 702 renews the token once for the walk and sends again only the listings it
// answered; after a failure only what the walk asks for is fetched, so the walk ends where a
// one-at-a-time walk would.
class ListingFetcher {
public:
    using ListCall = std::function<RZApiCall()>;  // one folder's request with the current token
    using Renewal = std::function<void()>;

    ListingFetcher(ListCall listCall, Renewal renewal, int inFlight)
        : listCall(std::move(listCall))
        , renewal(std::move(renewal))
        , batch(inFlight)
    {
    }

    // The listing of dirId, `depth` levels below the top, once it has come: its result and,
    // on 0, its entries.
    int Take(const QString& dirId, int depth, std::vector<_FileInfo>& entries);

private:
    struct Listing {
        QString dirId;
        int depth = 0;  // levels below the top, as first found
        bool running = false;
        bool done = false;
        int result = 0;
        int round = 0;  // renewals made before it was sent
        std::unique_ptr<RZApiCall> call;
        std::vector<_FileInfo> entries;
    };

    size_t Find(const QString& dirId, int depth);
    void Send(size_t tag);
    void WaitForOne();
    void Ended(size_t tag, int result);
    void SendAhead();

    ListCall listCall;
    Renewal renewal;
    RZApiBatch batch;
    std::deque<Listing> listings;  // by tag
    QHash<QString, size_t> tagOf;
    std::vector<size_t> ahead;     // seen, not yet asked for; the next one last
    int round = 0;
    bool failed = false;
};

size_t ListingFetcher::Find(const QString& dirId, int depth)
{
    const auto it = tagOf.constFind(dirId);
    if (it != tagOf.constEnd())
        return *it;
    listings.emplace_back();
    listings.back().dirId = dirId;
    listings.back().depth = depth;
    tagOf.insert(dirId, listings.size() - 1);
    return listings.size() - 1;
}

void ListingFetcher::Send(size_t tag)
{
    Listing& listing = listings[tag];
    listing.call = std::make_unique<RZApiCall>(listCall());
    listing.call->Token().Local8("dir_id", listing.dirId).ListingAnswer();
    listing.round = round;
    listing.running = true;
    batch.Start(*listing.call, tag);
}

void ListingFetcher::WaitForOne()
{
    size_t tag = 0;
    int result = 0;
    if (batch.Next(tag, result))
        Ended(tag, result);
}

void ListingFetcher::Ended(size_t tag, int result)
{
    Listing& listing = listings[tag];
    listing.running = false;
    if (result == rzresult::kTokenExpired && !batch.Stopped()) {
        if (listing.round == round && round < kMaxWalkRenewals) {
            renewal();
            ++round;
        }
        if (listing.round < round) {
            Send(tag);  // in the slot it just left
            return;
        }
    }
    listing.done = true;
    listing.result = result;
    if (result == rzresult::kOk) {
        listing.entries = ReadEntries(Member(listing.call->Data(), "list"));
        const int below = listing.depth + 1;
        // Beyond the depth bound the walk lists nothing, so nothing is fetched for it.
        for (auto e = listing.entries.rbegin(); below <= kMaxFolderDepth && e != listing.entries.rend(); ++e)
            if (e->isDir && !tagOf.contains(e->id))
                ahead.push_back(Find(e->id, below));
    } else {
        failed = true;
    }
    listing.call.reset();
}

void ListingFetcher::SendAhead()
{
    while (!failed && batch.HasRoom() && !ahead.empty()) {
        const size_t tag = ahead.back();
        ahead.pop_back();
        if (!listings[tag].running && !listings[tag].done)
            Send(tag);
    }
}

int ListingFetcher::Take(const QString& dirId, int depth, std::vector<_FileInfo>& entries)
{
    const size_t tag = Find(dirId, depth);
    while (!listings[tag].done && !listings[tag].running) {
        if (batch.HasRoom())
            Send(tag);
        else
            WaitForOne();
    }
    while (!listings[tag].done) {
        SendAhead();
        WaitForOne();
    }
    // What has come meanwhile frees its slot for the next folder before the walk reads on.
    size_t endedTag = 0;
    int result = 0;
    while (batch.Ready(endedTag, result))
        Ended(endedTag, result);
    SendAhead();
    entries = std::move(listings[tag].entries);
    return listings[tag].result;
}

// The walk itself, one folder after another in the service's order, on listings the fetcher
// brings. Folders already listed in this walk, and those on the path from the top to the one
// being walked, are never listed again: server data that loops (a folder that is its own
// ancestor) cannot make it run forever.
class ListingWalk {
public:
    ListingWalk(ListingFetcher& fetcher, std::map<QString, _FileInfo>& fileById,
                std::map<QString, std::vector<QString>>& childrenOfDir)
        : fetcher(fetcher)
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

    ListingFetcher& fetcher;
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
    std::vector<_FileInfo> entries;
    const int result = fetcher.Take(dirId, int(stack.size()), entries);
    if (result != rzresult::kOk)
        return result;
    onPath.insert(dirId);
    stack.push_back(Frame{dirId, std::move(entries), 0});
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
                           std::map<QString, std::vector<QString>>& childrenOfDir, bool* deeperNotListed,
                           int inFlight)
{
    // The fetcher renews once for all the listings a 702 met, not each of them.
    ListingFetcher fetcher([this] { return ApiCall("/index.php?m=dir&a=getlist", DoesNotRenew); },
                           [this] { RenewToken(); }, inFlight);
    ListingWalk walk(fetcher, fileById, childrenOfDir);
    const int result = walk.Run(dirId);
    if (deeperNotListed)
        *deeperNotListed = walk.DeeperNotListed();
    return result;
}

int RZHttpMgr::GetDirEntries(const QString& dirId, std::vector<_FileInfo>& entries)
{
    RZApiCall call = ApiCall("/index.php?m=dir&a=getlist", Renews);
    const int result = call.Token().Local8("dir_id", dirId).ListingAnswer().Send();
    if (result == rzresult::kOk)
        entries = ReadEntries(Member(call.Data(), "list"));
    return result;
}
