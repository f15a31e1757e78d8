/*
 * Keeps an in-memory model of accounts, login tokens, per-user disks with folders, files and a
 * recycle bin, published hot files, upload keys and download tickets. Each disk holds folders and
 * files by id, plus two indexes per directory that link and unlink keep in step: children, an
 * ordered id list, and names, a map from name to id. Loops add extra ids to a listing. Mutating
 * calls return 0 or an errc code. The Store takes no lock of its own; the handlers call it while
 * holding the server mutex.
 */
#include "Store.h"

#include "Crypto.h"

#include <algorithm>

namespace rzdev {

namespace {
// The root directory id. It has no entry in folders, and dirExists accepts it for every disk.
constexpr const char* kRoot = "0";
// Names are limited by byte count, not by character count.
constexpr size_t kMaxNameBytes = 255;

int64_t now()
{
    return nowSeconds();
}

// "name(2).ext" for the second copy, as the client itself names copies.
std::string numberedName(const std::string& name, int n)
{
    // The number goes before the last dot: "a.txt" gives "a(2).txt". A leading dot does not count
    // as an extension: ".bashrc" gives ".bashrc(2)", and "notes" gives "notes(2)".
    const size_t dot = name.rfind('.');
    const std::string suffix = "(" + std::to_string(n) + ")";
    if (dot == std::string::npos || dot == 0)
        return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

std::string extensionOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    // The text after the last dot: "a.tar.gz" gives "gz" and ".bashrc" gives "bashrc". A name with
    // no dot gives an empty string.
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}
}  // namespace

bool Account::allows(AccountKind kind) const
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool validName(const std::string& name)
{
    // Rejects empty names, names over 255 bytes, and "." and "..". The loop below rejects control
    // bytes, DEL and both slash kinds, and allows every byte of 0x80 and above.
    if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == '/' || c == '\\' || c == 0x7f)
            return false;
    return true;
}

int weightedLength(const std::string& utf8)
{
    int units = 0;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The sequence length comes from the lead byte alone. A stray continuation byte, or a lead
        // byte of 0xF8 or above, counts as a single one-byte character.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
        // The mask strips the length marker from the lead byte: for a two-byte sequence, 0xff >> 3
        // keeps the low five bits.
        uint32_t cp = len == 1 ? c : c & (0xff >> (len + 1));
        // A sequence cut short by the end of the string is decoded from the bytes that are
        // present. i still advances by the full length, which ends the outer loop.
        for (size_t k = 1; k < len && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
        // Code points from 0x4E00 to 0x9FA5 weigh 2 and everything else weighs 1: "中a" weighs 3.
        units += (cp >= 0x4e00 && cp <= 0x9fa5) ? 2 : 1;
        i += len;
    }
    return units;
}

// ---- accounts and tokens ----

std::string Store::addAccount(Account account)
{
    // An account without a uid gets a fresh one from nextId.
    if (account.uid.empty())
        account.uid = nextId();
    // Creates the user's disk if it does not exist yet and leaves an existing disk as it is.
    disks_[account.uid];
    const std::string uid = account.uid;
    // Accounts are keyed by account name, so adding a name again replaces that account. The uid is
    // copied first because the move empties account.
    accounts_[account.account] = std::move(account);
    return uid;
}

const Account* Store::findAccount(const std::string& account) const
{
    auto it = accounts_.find(account);
    return it == accounts_.end() ? nullptr : &it->second;
}

const Account* Store::accountOfUid(const std::string& uid) const
{
    // A linear scan over all accounts, returning the first one with the uid.
    for (const auto& [name, acc] : accounts_)
        if (acc.uid == uid)
            return &acc;
    return nullptr;
}

std::string Store::issueToken(const std::string& uid)
{
    // Tokens are random. Each one maps to a single uid, and a uid may hold many tokens at once.
    std::string token = randomHex(16);
    tokens_[token] = uid;
    return token;
}

std::string Store::uidOfToken(const std::string& token) const
{
    auto it = tokens_.find(token);
    return it == tokens_.end() ? std::string() : it->second;
}

void Store::expireTokens(const std::string& uid)
{
    for (auto it = tokens_.begin(); it != tokens_.end();)
        it = it->second == uid ? tokens_.erase(it) : std::next(it);
}

void Store::setQuota(const std::string& uid, uint64_t total)
{
    // An unknown uid is ignored.
    if (UserDisk* disk = diskOf(uid))
        disk->total = total;
}

UserDisk* Store::diskOf(const std::string& uid)
{
    auto it = disks_.find(uid);
    return it == disks_.end() ? nullptr : &it->second;
}

const UserDisk* Store::disk(const std::string& uid) const
{
    auto it = disks_.find(uid);
    return it == disks_.end() ? nullptr : &it->second;
}

// ---- disk ----

bool Store::nameTaken(const UserDisk& disk, const std::string& dirId, const std::string& name) const
{
    auto it = disk.names.find(dirId);
    return it != disk.names.end() && it->second.count(name) > 0;
}

bool Store::dirExists(const UserDisk& disk, const std::string& dirId) const
{
    // The root is reported as existing without a lookup, because it has no folder entry.
    return dirId == kRoot || disk.folders.count(dirId) > 0;
}

// Callers check nameTaken first; a repeated name would overwrite the names entry while children
// kept both ids.
void Store::link(UserDisk& disk, const std::string& dirId, const std::string& name, const std::string& id)
{
    disk.children[dirId].push_back(id);
    disk.names[dirId][name] = id;
}

void Store::unlink(UserDisk& disk, const std::string& dirId, const std::string& name, const std::string& id)
{
    // Empty index entries are removed, so a directory with no children has no children or names
    // entry.
    auto& kids = disk.children[dirId];
    kids.erase(std::remove(kids.begin(), kids.end(), id), kids.end());
    if (kids.empty())
        disk.children.erase(dirId);
    auto names = disk.names.find(dirId);
    if (names != disk.names.end()) {
        names->second.erase(name);
        if (names->second.empty())
            disk.names.erase(names);
    }
}

bool Store::isInside(const UserDisk& disk, const std::string& id, const std::string& ancestor) const
{
    // Walks up the parent chain from id, and reports true if ancestor is met before the root. The
    // walk starts at id itself, so isInside(x, x) is true. An ancestor of kRoot always gives
    // false, because the walk stops at the root before comparing.
    std::string cur = id;
    // The guard limits the walk to one step more than there are folders, so a cycle in the parent
    // links cannot make it loop forever.
    for (size_t guard = 0; guard <= disk.folders.size() && cur != kRoot; ++guard) {
        if (cur == ancestor)
            return true;
        auto it = disk.folders.find(cur);
        if (it == disk.folders.end())
            return false;
        cur = it->second.pid;
    }
    return false;
}

int Store::createFolder(const std::string& uid, const std::string& parentId, const std::string& name,
                        std::string& newId, int64_t ltime)
{
    UserDisk* disk = diskOf(uid);
    // Checks run in a fixed order: a missing disk or parent gives NotFound before a bad name gives
    // BadRequest, and a bad name comes before NameTaken.
    if (!disk || !dirExists(*disk, parentId))
        return errc::NotFound;
    if (!validName(name))
        return errc::BadRequest;
    if (nameTaken(*disk, parentId, name))
        return errc::NameTaken;
    newId = nextId();
    // An ltime of 0 means the current time.
    disk->folders[newId] = FolderState{newId, parentId, name, ltime ? ltime : now()};
    link(*disk, parentId, name, newId);
    return 0;
}

int Store::addFileBlob(const std::string& uid, const std::string& dirId, std::string name,
                       const std::string& blob, const std::string& sha1, uint64_t length,
                       bool renameWhenTaken, StoredFile& out, int64_t ltime)
{
    UserDisk* disk = diskOf(uid);
    if (!disk || !dirExists(*disk, dirId))
        return errc::NotFound;
    if (!validName(name))
        return errc::BadRequest;
    if (nameTaken(*disk, dirId, name)) {
        if (!renameWhenTaken)
            return errc::NameTaken;
        const std::string base = name;
        // Suffixes are tried from 1 upward on the original name: with "a.txt" taken, "a(1).txt" is
        // tried first, then "a(2).txt".
        for (int n = 1; nameTaken(*disk, dirId, name); ++n)
            name = numberedName(base, n);
    }
    // The quota is checked after the rename, and nothing has been stored when it fails.
    if (disk->used + length > disk->total)
        return errc::QuotaExceeded;
    StoredFile file;
    file.st = FileState{nextId(), dirId, name, sha1, length, ltime ? ltime : now(), {}};
    file.blob = blob;
    disk->files[file.st.id] = file;
    disk->used += length;
    // The blob path is stored as given; the same blob may back files on several disks.
    link(*disk, dirId, name, file.st.id);
    out = file;
    return 0;
}

int Store::renameFolder(const std::string& uid, const std::string& id, const std::string& name)
{
    UserDisk* disk = diskOf(uid);
    if (!disk || !disk->folders.count(id))
        return errc::NotFound;
    // A rename is a move into the folder's current parent under the new name.
    return moveFolder(uid, id, name, disk->folders[id].pid);
}

int Store::renameFile(const std::string& uid, const std::string& id, const std::string& name)
{
    UserDisk* disk = diskOf(uid);
    if (!disk || !disk->files.count(id))
        return errc::NotFound;
    return moveFile(uid, id, name, disk->files[id].st.dirId);
}

int Store::moveFolder(const std::string& uid, const std::string& id, const std::string& name, const std::string& to)
{
    UserDisk* disk = diskOf(uid);
    if (!disk || !disk->folders.count(id) || !dirExists(*disk, to))
        return errc::NotFound;
    // Unless moveRules.intoItself is set, a folder cannot move into itself or any folder below it.
    // to == id counts as inside.
    if (!validName(name) || (!moveRules.intoItself && isInside(*disk, to, id)))  // never into itself or below
        return errc::BadRequest;
    FolderState& folder = disk->folders[id];
    // Moving to the same place under the same name succeeds before the name check, which would
    // otherwise find the item's own entry.
    if (folder.pid == to && folder.name == name)
        return 0;
    if (nameTaken(*disk, to, name))
        return errc::NameTaken;
    // The item is unlinked while its fields still name the old parent and name, and relinked after
    // they change.
    unlink(*disk, folder.pid, folder.name, id);
    folder.pid = to;
    folder.name = name;
    link(*disk, to, name, id);
    return 0;
}

int Store::moveFile(const std::string& uid, const std::string& id, const std::string& name, const std::string& to)
{
    UserDisk* disk = diskOf(uid);
    if (!disk || !disk->files.count(id) || !dirExists(*disk, to))
        return errc::NotFound;
    if (!validName(name))
        return errc::BadRequest;
    FileState& file = disk->files[id].st;
    if (file.dirId == to && file.name == name)
        return 0;
    if (nameTaken(*disk, to, name))
        return errc::NameTaken;
    unlink(*disk, file.dirId, file.name, id);
    file.dirId = to;
    file.name = name;
    link(*disk, to, name, id);
    return 0;
}

// Gives a file or folder a fresh id and returns it. The slot in its parent's children list and
// names map is rewritten in place, so the listing order is kept. An unknown id, or an unknown
// disk, returns id unchanged.
std::string Store::renumber(const std::string& uid, const std::string& id)
{
    UserDisk* disk = diskOf(uid);
    if (!disk)
        return id;
    const std::string fresh = nextId();
    auto relink = [&](const std::string& dirId, const std::string& name) {
        for (auto& kid : disk->children[dirId])
            if (kid == id)
                kid = fresh;
        disk->names[dirId][name] = fresh;
    };
    if (auto f = disk->files.find(id); f != disk->files.end()) {
        StoredFile file = f->second;
        disk->files.erase(f);
        file.st.id = fresh;
        disk->files[fresh] = file;
        relink(file.st.dirId, file.st.name);
        return fresh;
    }
    auto d = disk->folders.find(id);
    if (d == disk->folders.end())
        return id;
    FolderState folder = d->second;
    disk->folders.erase(d);
    folder.id = fresh;
    disk->folders[fresh] = folder;
    relink(folder.pid, folder.name);
    // For a folder, its own children and loop lists move to the new key, and each child's parent
    // field is repointed.
    for (auto* byDir : {&disk->children, &disk->loops}) {
        if (auto kids = byDir->find(id); kids != byDir->end()) {
            (*byDir)[fresh] = kids->second;
            byDir->erase(id);
        }
    }
    if (auto names = disk->names.find(id); names != disk->names.end()) {
        disk->names[fresh] = names->second;
        disk->names.erase(id);
    }
    for (const auto& kid : disk->children[fresh]) {
        if (auto sub = disk->folders.find(kid); sub != disk->folders.end())
            sub->second.pid = fresh;
        else if (auto file = disk->files.find(kid); file != disk->files.end())
            file->second.st.dirId = fresh;
    }
    return fresh;
}

void Store::collectSubtree(UserDisk& disk, const std::string& dirId, BinEntry& entry)
{
    auto kids = disk.children.find(dirId);
    if (kids == disk.children.end())
        return;
    // The id list is copied, because the recursion erases index entries while the loop runs.
    const std::vector<std::string> ids = kids->second;
    for (const auto& id : ids) {
        if (disk.folders.count(id)) {
            // Folders are collected in pre-order, each one before its contents. Every file's
            // length is taken off used as the file is removed.
            entry.folders.push_back(disk.folders[id]);
            collectSubtree(disk, id, entry);
            disk.folders.erase(id);
        } else if (disk.files.count(id)) {
            entry.files.push_back(disk.files[id]);
            disk.used -= disk.files[id].st.length;
            disk.files.erase(id);
        }
    }
    disk.children.erase(dirId);
    disk.names.erase(dirId);
    disk.loops.erase(dirId);
}

int Store::deleteFolder(const std::string& uid, const std::string& id)
{
    UserDisk* disk = diskOf(uid);
    if (!disk || !disk->folders.count(id))
        return errc::NotFound;
    const FolderState folder = disk->folders[id];
    BinEntry entry;
    // A folder's bin entry records length 0 and lists the folder itself first. collectSubtree
    // removes its contents from the disk, and the folder is then unlinked from its parent.
    entry.st = RecycleState{id, folder.name, folder.pid, true, 0, now(), folder.ltime};
    entry.folders.push_back(folder);
    collectSubtree(*disk, id, entry);
    unlink(*disk, folder.pid, folder.name, id);
    disk->folders.erase(id);
    disk->bin.push_back(std::move(entry));
    return 0;
}

int Store::deleteFile(const std::string& uid, const std::string& id)
{
    UserDisk* disk = diskOf(uid);
    if (!disk || !disk->files.count(id))
        return errc::NotFound;
    // The file is copied before its map entry is erased. Its length is freed from the quota at
    // once.
    StoredFile file = disk->files[id];
    BinEntry entry;
    entry.st = RecycleState{id, file.st.name, file.st.dirId, false, file.st.length, now(), file.st.ltime};
    entry.files.push_back(file);
    unlink(*disk, file.st.dirId, file.st.name, id);
    disk->used -= file.st.length;
    disk->files.erase(id);
    disk->bin.push_back(std::move(entry));
    return 0;
}

int Store::list(const std::string& uid, const std::string& dirId, std::vector<ListedEntry>& out) const
{
    const UserDisk* disk = this->disk(uid);
    if (!disk || !dirExists(*disk, dirId))
        return errc::NotFound;
    std::vector<std::string> ids;
    // Real children come first, in insertion order, then any loop ids. Ids found in neither map
    // are skipped, and out is appended to, not cleared.
    if (auto kids = disk->children.find(dirId); kids != disk->children.end())
        ids = kids->second;
    if (auto extra = disk->loops.find(dirId); extra != disk->loops.end())
        ids.insert(ids.end(), extra->second.begin(), extra->second.end());
    for (const auto& id : ids) {
        if (auto f = disk->folders.find(id); f != disk->folders.end())
            out.push_back(ListedEntry{true, f->second, {}});
        else if (auto file = disk->files.find(id); file != disk->files.end())
            out.push_back(ListedEntry{false, {}, file->second.st});
    }
    return 0;
}

bool Store::addLoop(const std::string& uid, const std::string& dirId, const std::string& ancestorId)
{
    UserDisk* disk = diskOf(uid);
    // Both ids have to be real folders, not the root, before the ancestor is listed again inside
    // dirId.
    if (!disk || !disk->folders.count(dirId) || !disk->folders.count(ancestorId))
        return false;
    disk->loops[dirId].push_back(ancestorId);
    return true;
}

// ---- recycle bin ----

const std::vector<BinEntry>* Store::bin(const std::string& uid) const
{
    const UserDisk* d = disk(uid);
    return d ? &d->bin : nullptr;
}

void Store::truncateBin(const std::string& uid)
{
    if (UserDisk* disk = diskOf(uid))
        disk->bin.clear();
}

int Store::purge(const std::string& uid, const std::string& id, bool isDir)
{
    UserDisk* disk = diskOf(uid);
    if (!disk)
        return errc::NotFound;
    // The bin may hold several entries with one id; the oldest match is the one removed.
    auto it = std::find_if(disk->bin.begin(), disk->bin.end(),
                           [&](const BinEntry& e) { return e.st.id == id && e.st.isDir == isDir; });
    if (it == disk->bin.end())
        return errc::NotFound;
    disk->bin.erase(it);
    return 0;
}

int Store::restore(const std::string& uid, const std::string& id, bool isDir)
{
    UserDisk* disk = diskOf(uid);
    if (!disk)
        return errc::NotFound;
    auto it = std::find_if(disk->bin.begin(), disk->bin.end(),
                           [&](const BinEntry& e) { return e.st.id == id && e.st.isDir == isDir; });
    if (it == disk->bin.end())
        return errc::NotFound;
    // The folder it came from may be gone too: the item then comes back at the top.
    const std::string target = dirExists(*disk, it->st.dirId) ? it->st.dirId : kRoot;
    // Nothing is changed when the name is taken or the quota would be exceeded; every file in the
    // entry counts toward the quota.
    if (nameTaken(*disk, target, it->st.name))
        return errc::RestoreNameTaken;
    uint64_t bytes = 0;
    for (const auto& f : it->files)
        bytes += f.st.length;
    if (disk->used + bytes > disk->total)
        return errc::QuotaExceeded;
    // Folders are restored in the order they were collected, so each parent is linked before its
    // contents.
    for (auto folder : it->folders) {
        if (folder.id == id)
            folder.pid = target;
        disk->folders[folder.id] = folder;
        link(*disk, folder.pid, folder.name, folder.id);
    }
    for (auto file : it->files) {
        if (file.st.id == id)
            file.st.dirId = target;
        disk->used += file.st.length;
        disk->files[file.st.id] = file;
        link(*disk, file.st.dirId, file.st.name, file.st.id);
    }
    disk->bin.erase(it);
    return 0;
}

// ---- sharing and hot files ----

int Store::shareLink(const std::string& uid, const std::string& fid, const std::string& baseUrl, std::string& url)
{
    UserDisk* disk = diskOf(uid);
    if (!disk || !disk->files.count(fid))
        return errc::NotFound;
    FileState& file = disk->files[fid].st;
    // The share URL is made once per file, and later calls return the same one.
    if (file.shareUrl.empty())
        file.shareUrl = baseUrl + "/s/" + randomHex(6);
    url = file.shareUrl;
    return 0;
}

int Store::emailShare(const std::string& uid, const std::string& fid, const std::string& address)
{
    UserDisk* disk = diskOf(uid);
    if (!disk || !disk->files.count(fid))
        return errc::NotFound;
    const size_t at = address.find('@');
    if (at == std::string::npos || at == 0 || address.find('.', at) == std::string::npos
        || address.find_first_of(" \r\n\t,;<>") != std::string::npos)
        return errc::BadRequest;
    disk->emailShares.emplace_back(fid, address);
    return 0;
}

std::string Store::addHotCategory(const std::string& pid, const std::string& name)
{
    const std::string id = nextId();
    categories_.push_back(HotCategory{id, pid, name});
    return id;
}

std::string Store::addHotFile(const std::string& cid, const std::string& ownerUid, const std::string& name,
                              const std::string& blob, const std::string& sha1, uint64_t length, int downloads)
{
    StoredFile file;
    // The file goes into the owner's root, renamed when the name is taken. A failure such as over
    // quota returns an empty id and publishes nothing.
    if (addFileBlob(ownerUid, kRoot, name, blob, sha1, length, true, file) != 0)
        return {};
    // The HotFile takes the name that was actually stored, but the extension of the name that was
    // requested.
    hotFiles_.push_back(HotFile{file.st.id, cid, ownerUid, file.st.name, extensionOf(name),
                                length, file.st.ltime, downloads});
    return file.st.id;
}

std::vector<HotCategory> Store::hotCategories(const std::string& pid) const
{
    std::vector<HotCategory> out;
    for (const auto& c : categories_)
        if (c.pid == pid)
            out.push_back(c);
    return out;
}

std::vector<HotFile> Store::hotFiles(const std::string& cid) const
{
    // Matches the category itself and its direct subcategories, one level only. An empty or root
    // cid returns every hot file.
    std::set<std::string> wanted{cid};
    for (const auto& c : categories_)
        if (c.pid == cid)
            wanted.insert(c.id);
    std::vector<HotFile> out;
    for (const auto& f : hotFiles_)
        if (cid.empty() || cid == kRoot || wanted.count(f.cid))
            out.push_back(f);
    return out;
}

int Store::saveHotFile(const std::string& uid, const std::string& fid, StoredFile& out)
{
    auto hot = std::find_if(hotFiles_.begin(), hotFiles_.end(), [&](const HotFile& f) { return f.id == fid; });
    // The file has to be published as hot and still exist on some disk.
    const StoredFile* source = hot == hotFiles_.end() ? nullptr : anyFile(fid);
    if (!source)
        return errc::NotFound;
    UserDisk* disk = diskOf(uid);
    if (!disk)
        return errc::NotFound;
    // A name clash in the saver's root is reported as RestoreNameTaken, and no renamed copy is
    // made.
    if (nameTaken(*disk, kRoot, source->st.name))
        return errc::RestoreNameTaken;
    // The source is copied first because it points into a disk that addFileBlob changes. The new
    // file shares the source's blob path.
    const StoredFile copy = *source;
    const int rc = addFileBlob(uid, kRoot, copy.st.name, copy.blob, copy.st.sha1, copy.st.length, false, out);
    if (rc == 0)
        ++hot->count;
    return rc;
}

const StoredFile* Store::anyFile(const std::string& fid) const
{
    // Returns the first disk's file with that id.
    for (const auto& [uid, disk] : disks_)
        if (auto it = disk.files.find(fid); it != disk.files.end())
            return &it->second;
    return nullptr;
}

// ---- transfers ----

std::string Store::newUploadKey(const std::string& uid, const std::string& fileName, std::string& policy)
{
    // The key embeds the uid. finishUpload later checks the policy issued here.
    const std::string key = "up/" + uid + "/" + randomHex(12);
    policy = randomHex(16);
    uploadKeys_[key] = UploadKey{uid, fileName, policy, false, {}, {}, 0};
    return key;
}

UploadKey* Store::uploadKey(const std::string& key)
{
    auto it = uploadKeys_.find(key);
    return it == uploadKeys_.end() ? nullptr : &it->second;
}

int Store::downloadTicket(const std::string& uid, const std::string& fid, bool anonymous, std::string& ticket)
{
    const UserDisk* disk = this->disk(uid);
    if (!disk)
        return errc::NoDownload;
    auto it = disk->files.find(fid);
    if (it == disk->files.end())
        return errc::NoDownload;
    // Another user's file is only reachable when it is published as a hot file.
    if (anonymous && std::none_of(hotFiles_.begin(), hotFiles_.end(), [&](const HotFile& f) { return f.id == fid; }))
        return errc::NoDownload;
    ticket = randomHex(16);
    // The ticket captures the blob path and length at issue time, and serveDownload streams from
    // them.
    tickets_[ticket] = DownloadTicket{it->second.blob, it->second.st.length};
    return 0;
}

const DownloadTicket* Store::ticket(const std::string& ticket) const
{
    auto it = tickets_.find(ticket);
    return it == tickets_.end() ? nullptr : &it->second;
}

std::string Store::newBlobPath()
{
    // A running counter plus a random suffix, placed under the blob directory.
    return blobDir_ + "/" + std::to_string(++lastBlob_) + "-" + randomHex(4);
}

}  // namespace rzdev
