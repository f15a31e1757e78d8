#include "CRZDataMgr.h"

#include "RZHttpMgr.h"
#include "RZResultCodes.h"

#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <algorithm>
#include <deque>
#include <set>

namespace {

const QChar kPathSeparator = QLatin1Char('/');
const QChar kDisplaySeparator = QLatin1Char('\\');
const QString kRootId = QString::fromLatin1(kRootDirId);

// Paths in the index have at most this many names: the folders the listing walks and their
// entries. Deeper records are not indexed, so the index stays linear in the records.
constexpr int kMaxIndexedNames = kMaxFolderDepth + 1;

// The path of a record named `name` below folder `pid`: the names of the ancestors found by
// following the parent ids, top down. The walk ends at the root, at an id with no record, when
// looping data would send it round again, or kMaxFolderDepth levels up. `indexable` (when
// given) tells whether the path may key the index: every name on it free of "/" (which would
// let it shadow another item's path) and the whole chain within the depth bound.
QString serverPath(const CRZDataMgr::FileMap& byId, const QString& name, QString cur, QChar sep,
                   bool* indexable = nullptr)
{
    std::vector<const QString*> names;
    const size_t limit = std::min(byId.size(), size_t(kMaxFolderDepth));
    auto it = byId.find(cur);
    while (cur != kRootId && it != byId.end() && names.size() < limit) {
        names.push_back(&it->second.name);
        cur = it->second.pid;
        it = byId.find(cur);
    }
    const bool tooDeep = cur != kRootId && it != byId.end() && names.size() >= size_t(kMaxFolderDepth);
    QString path;
    bool clean = !name.contains(kPathSeparator);
    for (auto n = names.rbegin(); n != names.rend(); ++n) {
        path += sep + **n;
        clean = clean && !(*n)->contains(kPathSeparator);
    }
    if (indexable)
        *indexable = clean && !tooDeep;
    return path + sep + name;
}

// Folder paths computed once each, so indexing a whole disk costs one step per record rather
// than one walk up to the root per record. Paths deeper than the index holds are not built.
class DirPathCache {
public:
    struct Entry {
        QString path;  // "" for the root, for ids without a record and for unindexable folders
        int names = 0;
        bool indexable = true;
    };

    explicit DirPathCache(const CRZDataMgr::FileMap& m) : byId(m) { known.reserve(int(m.size())); }

    Entry PathOf(const QString& id)
    {
        std::vector<CRZDataMgr::FileMap::const_iterator> chain;
        QSet<QString> onChain;
        Entry base;
        for (QString cur = id;;) {
            if (cur == kRootId)
                break;
            if (const auto hit = known.constFind(cur); hit != known.constEnd()) {
                base = *hit;
                break;
            }
            const auto rec = byId.find(cur);
            if (rec == byId.end() || onChain.contains(cur))
                break;  // missing parent, or a loop: the path starts here
            chain.push_back(rec);
            onChain.insert(cur);
            cur = rec->second.pid;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            base = Below(base, (*it)->second.name);
            known.insert((*it)->first, base);
        }
        return base;
    }

    static Entry Below(const Entry& parent, const QString& name)
    {
        Entry entry;
        entry.names = parent.names + 1;
        entry.indexable = parent.indexable && entry.names <= kMaxIndexedNames && !name.contains(kPathSeparator);
        if (entry.indexable)
            entry.path = parent.path + kPathSeparator + name;
        return entry;
    }

private:
    const CRZDataMgr::FileMap& byId;
    QHash<QString, Entry> known;
};

// Moves every entry keyed `from` or below it ("from/...") to the same place below `to`. An
// entry already at the new key wins, as everywhere in the path index.
void rekeySubtree(CRZDataMgr::FileMap& byPath, const QString& from, const QString& to)
{
    std::vector<std::pair<QString, _FileInfo>> moved;
    const QString below = from + kPathSeparator;
    if (auto it = byPath.find(from); it != byPath.end()) {
        moved.emplace_back(to, it->second);
        byPath.erase(it);
    }
    for (auto it = byPath.lower_bound(below); it != byPath.end() && it->first.startsWith(below);) {
        moved.emplace_back(to + it->first.mid(from.size()), it->second);
        it = byPath.erase(it);
    }
    for (auto& [key, info] : moved)
        byPath.emplace(std::move(key), std::move(info));
}

void eraseSubtreeKeys(CRZDataMgr::FileMap& byPath, const QString& top)
{
    byPath.erase(top);
    const QString below = top + kPathSeparator;
    for (auto it = byPath.lower_bound(below); it != byPath.end() && it->first.startsWith(below);)
        it = byPath.erase(it);
}

// The ids of a folder and everything below it, found through the parent ids; a loop in the
// parents cannot make this run forever.
std::set<QString> subtreeIds(const CRZDataMgr::FileMap& byId, const QString& top)
{
    std::multimap<QString, QString> childrenByPid;
    for (const auto& [id, info] : byId)
        childrenByPid.emplace(info.pid, id);

    std::set<QString> found{top};
    std::deque<QString> pending{top};
    while (!pending.empty()) {
        const QString dir = pending.front();
        pending.pop_front();
        const auto [first, last] = childrenByPid.equal_range(dir);
        for (auto it = first; it != last; ++it)
            if (found.insert(it->second).second)
                pending.push_back(it->second);
    }
    return found;
}

// Appends id unless the list holds it already.
void appendOnce(std::vector<QString>& ids, const QString& id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

// The halves of each change of the disk: the records and the path index (under mutexFiles), then
// the child lists (under mutexDirs). A list half may meet a list that a load put in between the
// halves with the change applied already: each leaves it as one run would.

void addRecord(CRZDataMgr::FileMap& byId, CRZDataMgr::FileMap& byPath, const QString& id, const _FileInfo& info)
{
    byId.insert_or_assign(id, info);
    bool indexable = false;
    QString path = serverPath(byId, info.name, info.pid, kPathSeparator, &indexable);
    if (indexable)
        byPath.emplace(std::move(path), info);
}

bool renameRecord(CRZDataMgr::FileMap& byId, const QString& id, const QString& newName)
{
    const auto it = byId.find(id);
    if (it == byId.end())
        return false;
    it->second.name = newName;
    return true;
}

bool moveRecord(CRZDataMgr::FileMap& byId, CRZDataMgr::FileMap& byPath, const QString& id, const QString& oldPid,
                const QString& newPid, const _FileInfo& info)
{
    const auto it = byId.find(id);
    if (it == byId.end())
        return false;
    // The old entries were keyed by the name the record had before the move.
    const QString oldPath = serverPath(byId, it->second.name, oldPid, kPathSeparator);
    it->second = info;
    bool indexable = false;
    const QString newPath = serverPath(byId, info.name, newPid, kPathSeparator, &indexable);
    if (indexable) {
        rekeySubtree(byPath, oldPath, newPath);
        // The entry now under the new path holds the record from before the move, unless
        // another record was there first.
        const auto [entry, inserted] = byPath.emplace(newPath, info);
        if (!inserted && entry->second.id == id)
            entry->second = info;
    } else {
        eraseSubtreeKeys(byPath, oldPath);
    }
    return true;
}

void moveChild(CRZDataMgr::DirMap& dirs, const QString& id, const QString& oldPid, const QString& newPid)
{
    if (auto list = dirs.find(oldPid); list != dirs.end()) {
        auto& ids = list->second;
        if (auto pos = std::find(ids.begin(), ids.end(), id); pos != ids.end())
            ids.erase(pos);
    }
    appendOnce(dirs[newPid], id);
}

// Only folders own child lists: a file whose id equals a folder's ("0" included) must not take
// that folder's listing with it. The erased folders are added to erasedFolders.
bool eraseRecords(CRZDataMgr::FileMap& byId, CRZDataMgr::FileMap& byPath, const QString& id,
                  std::vector<QString>& erasedFolders)
{
    const auto it = byId.find(id);
    if (it == byId.end())
        return false;
    const _FileInfo record = it->second;
    const QString path = serverPath(byId, record.name, record.pid, kPathSeparator);
    const std::set<QString> erased = record.isDir ? subtreeIds(byId, id) : std::set<QString>{id};
    for (const QString& gone : erased) {
        const auto rec = byId.find(gone);
        if (rec == byId.end())
            continue;
        if (rec->second.isDir)
            erasedFolders.push_back(gone);
        byId.erase(rec);
    }
    eraseSubtreeKeys(byPath, path);
    return true;
}

void eraseChild(CRZDataMgr::DirMap& dirs, const QString& id, const QString& pid,
                const std::vector<QString>& erasedFolders)
{
    if (auto list = dirs.find(pid); list != dirs.end()) {
        auto& ids = list->second;
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    }
    for (const QString& gone : erasedFolders)
        dirs.erase(gone);
}

}  // namespace

CRZDataMgr* CRZDataMgr::InitInstance()
{
    static CRZDataMgr instance;
    return &instance;
}

int CRZDataMgr::WalkServerDisk(FileMap& byId, DirMap& dirs, LoadOutcome& outcome)
{
    // The walk renews an expired token itself and sends again what met it.
    bool deeperNotListed = false;
    const int result = RZHttpMgr::InitInstance()->GetFileList(kRootId, byId, dirs, &deeperNotListed);
    outcome = result != rzresult::kOk ? LoadFailed : deeperNotListed ? LoadDeeperNotListed : LoadComplete;
    return result;
}

int CRZDataMgr::LoadServerFileMap(LoadOutcome* outcome)
{
    // The walk fills maps of its own, so readers never wait on the network; the result goes in
    // under both locks at once.
    FetchedDisk loaded;
    FetchUnchanged(loaded, false);
    if (outcome)
        *outcome = loaded.outcome;

    QMutexLocker files(&mutexFiles);
    QMutexLocker dirs(&mutexDirs);
    if (fileById.empty())
        fileById.swap(loaded.byId);
    else
        fileById.merge(loaded.byId);  // records already held stay
    if (childrenOfDir.empty()) {
        childrenOfDir.swap(loaded.dirs);
    } else {
        for (auto& [dirId, ids] : loaded.dirs) {
            auto& held = childrenOfDir[dirId];
            QSet<QString> listed(held.begin(), held.end());
            for (const QString& id : ids) {
                if (!listed.contains(id)) {
                    listed.insert(id);
                    held.push_back(id);
                }
            }
        }
    }
    if (ApplyChangesSince(loaded, DiskMaps{fileById, fileByPath, childrenOfDir}))
        fileByPath.clear();  // built anew below, from the records as they are now
    dirs.unlock();
    TranseServerFileMap(fileById, fileByPath);
    lastLoad = loaded.outcome;
    return loaded.outcome == LoadFailed ? 0 : 1;
}

int CRZDataMgr::ReloadServerFileMap(LoadOutcome* outcome)
{
    FetchedDisk fetched;
    FetchServerDisk(fetched);
    if (outcome)
        *outcome = fetched.outcome;
    return PutServerDisk(fetched);
}

void CRZDataMgr::WalkFetch(FetchedDisk& out, bool indexed)
{
    out.start = InitInstance()->OpenLoad();
    WalkServerDisk(out.byId, out.dirs, out.outcome);
    if (indexed && out.outcome != LoadFailed)
        TranseServerFileMap(out.byId, out.byPath);
}

void CRZDataMgr::FetchUnchanged(FetchedDisk& out, bool indexed)
{
    WalkFetch(out, indexed);
    if (!InitInstance()->ChangedSince(out))
        return;
    FetchedDisk again;
    WalkFetch(again, indexed);
    if (again.outcome != LoadFailed)
        out = std::move(again);
}

void CRZDataMgr::FetchServerDisk(FetchedDisk& out) { FetchUnchanged(out, true); }

int CRZDataMgr::PutServerDisk(FetchedDisk& fetched)
{
    lastLoad = fetched.outcome;
    if (fetched.outcome == LoadFailed)
        return 0;
    QMutexLocker files(&mutexFiles);
    QMutexLocker dirs(&mutexDirs);
    if (ApplyChangesSince(fetched, DiskMaps{fetched.byId, fetched.byPath, fetched.dirs})) {
        fetched.byPath.clear();
        TranseServerFileMap(fetched.byId, fetched.byPath);
    }
    fileById.swap(fetched.byId);
    fileByPath.swap(fetched.byPath);
    childrenOfDir.swap(fetched.dirs);
    fetched.start.reset();  // in place: the changes from now on are the held disk's own
    return 1;
}

bool CRZDataMgr::ApplyChangesSince(const FetchedDisk& fetched, DiskMaps maps)
{
    if (!fetched.start)
        return false;
    const std::vector<Change> changes = ChangesSince(*fetched.start);
    for (const Change& change : changes) {
        std::vector<QString> erasedFolders;
        switch (change.kind) {
        case Change::Add:
            addRecord(maps.byId, maps.byPath, change.id, change.info);
            appendOnce(maps.dirs[change.pid], change.id);
            break;
        case Change::Rename:
            renameRecord(maps.byId, change.id, change.info.name);
            break;
        case Change::Move:
            if (moveRecord(maps.byId, maps.byPath, change.id, change.pid, change.newPid, change.info))
                moveChild(maps.dirs, change.id, change.pid, change.newPid);
            break;
        case Change::Erase:
            eraseRecords(maps.byId, maps.byPath, change.id, erasedFolders);
            eraseChild(maps.dirs, change.id, change.pid, erasedFolders);
            break;
        }
    }
    return !changes.empty();
}

void CRZDataMgr::ClearAllMapData()
{
    {
        QMutexLocker files(&mutexFiles);
        fileById.clear();
        fileByPath.clear();
    }
    QMutexLocker dirs(&mutexDirs);
    childrenOfDir.clear();
}

bool CRZDataMgr::GetFileInfo(QString id, _FileInfo& out)
{
    QMutexLocker files(&mutexFiles);
    const auto it = fileById.find(id);
    if (it == fileById.end())
        return false;
    out = it->second;
    return true;
}

bool CRZDataMgr::GetDirFiles(const QString& dirId, std::vector<QString>& out)
{
    QMutexLocker dirs(&mutexDirs);
    const auto it = childrenOfDir.find(dirId);
    if (it == childrenOfDir.end())
        return false;
    out = it->second;
    return true;
}

bool CRZDataMgr::GetDirRecords(const QString& dirId, std::vector<_FileInfo>& out)
{
    // Files before dirs, in the order every writer takes them.
    QMutexLocker files(&mutexFiles);
    QMutexLocker dirs(&mutexDirs);
    const auto it = childrenOfDir.find(dirId);
    if (it == childrenOfDir.end())
        return false;
    out.reserve(out.size() + it->second.size());
    for (const QString& id : it->second) {
        const auto record = fileById.find(id);
        if (record != fileById.end())
            out.push_back(record->second);
    }
    return true;
}

void CRZDataMgr::GetServerDirsTree(std::map<QString, _FileInfo>& out)
{
    QMutexLocker files(&mutexFiles);
    for (const auto& [id, info] : fileById)
        if (info.isDir)
            out.insert_or_assign(id, info);
}

void CRZDataMgr::GetFolderRecords(std::vector<_FileInfo>& out)
{
    QMutexLocker files(&mutexFiles);
    for (const auto& entry : fileById)
        if (entry.second.isDir)
            out.push_back(entry.second);
}

bool CRZDataMgr::GetIDFromPath(const QString& path, QString& id)
{
    QMutexLocker files(&mutexFiles);
    const auto it = fileByPath.find(path);
    if (it == fileByPath.end())
        return false;
    id = it->second.id;
    return true;
}

bool CRZDataMgr::GetFileInfoFromServerPath(const QString& path, _FileInfo& out)
{
    QMutexLocker files(&mutexFiles);
    const auto it = fileByPath.find(path);
    if (it == fileByPath.end())
        return false;
    out = it->second;
    return true;
}

QString CRZDataMgr::GetDirPath(const QString& id)
{
    QMutexLocker files(&mutexFiles);
    const auto it = fileById.find(id);
    if (it == fileById.end())
        return QString();
    return serverPath(fileById, it->second.name, it->second.pid, kPathSeparator);
}

QString CRZDataMgr::GetFileServerPath(_FileInfo& info)
{
    QMutexLocker files(&mutexFiles);
    return serverPath(fileById, info.name, info.pid, kDisplaySeparator);
}

int CRZDataMgr::AddFileInfo(const QString& id, const QString& pid, const _FileInfo& info)
{
    {
        QMutexLocker files(&mutexFiles);
        Note(Change{Change::Add, 0, id, pid, QString(), info});
        addRecord(fileById, fileByPath, id, info);
    }
    QMutexLocker dirs(&mutexDirs);
    childrenOfDir[pid].push_back(id);
    return 1;
}

int CRZDataMgr::AddFileInfoOnce(const QString& id, const QString& pid, const _FileInfo& info)
{
    {
        QMutexLocker files(&mutexFiles);
        Note(Change{Change::Add, 0, id, pid, QString(), info});
        addRecord(fileById, fileByPath, id, info);
    }
    QMutexLocker dirs(&mutexDirs);
    appendOnce(childrenOfDir[pid], id);
    return 1;
}

int CRZDataMgr::ReNameFile(const QString& id, const QString& newName)
{
    {
        QMutexLocker files(&mutexFiles);
        _FileInfo named;
        named.name = newName;
        Note(Change{Change::Rename, 0, id, QString(), QString(), named});
        if (!renameRecord(fileById, id, newName))
            return 0;
    }
    FreshFileInfoMapForPath();
    return 1;
}

int CRZDataMgr::MoveFileInfo(const QString& id, const QString& oldPid, const QString& newPid,
                             const _FileInfo& info)
{
    {
        QMutexLocker files(&mutexFiles);
        Note(Change{Change::Move, 0, id, oldPid, newPid, info});
        if (!moveRecord(fileById, fileByPath, id, oldPid, newPid, info))
            return 1;
    }
    QMutexLocker dirs(&mutexDirs);
    moveChild(childrenOfDir, id, oldPid, newPid);
    return 1;
}

int CRZDataMgr::EraseFileInfo(const QString& id, const QString& pid)
{
    std::vector<QString> erasedFolders;
    {
        QMutexLocker files(&mutexFiles);
        Note(Change{Change::Erase, 0, id, pid, QString(), _FileInfo()});
        if (!eraseRecords(fileById, fileByPath, id, erasedFolders))
            return 1;
    }
    QMutexLocker dirs(&mutexDirs);
    eraseChild(childrenOfDir, id, pid, erasedFolders);
    return 1;
}

void CRZDataMgr::TranseServerFileMap(const FileMap& byId, FileMap& byPath)
{
    DirPathCache dirPaths(byId);
    for (const auto& [id, info] : byId) {
        // A record's own cached path shares its text with the key; "0" is no record's id.
        DirPathCache::Entry entry =
            id == kRootId ? DirPathCache::Below(dirPaths.PathOf(info.pid), info.name) : dirPaths.PathOf(id);
        if (entry.indexable)
            byPath.emplace(std::move(entry.path), info);  // the first record under a path wins
    }
}

void CRZDataMgr::FreshFileInfoMapForPath()
{
    QMutexLocker files(&mutexFiles);
    fileByPath.clear();
    TranseServerFileMap(fileById, fileByPath);
}
