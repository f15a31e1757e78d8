// The server lists the file pane shows besides the disk (hot files and their categories, the
// recycle bin), fetched on any thread and kept for the GUI thread, and the pane's own way
// through the folders.
#include "CRZDataMgr.h"

#include "RZHttpMgr.h"
#include "RZResultCodes.h"

#include <algorithm>

// Both outputs are cleared first, so a failed request leaves an empty page. out.total is not reset
// here. Returns 1 only for rzresult::kOk.
int CRZDataMgr::FetchHotFilePage(int pageNo, int pageSize, const QString& cid, HotFilePage& out)
{
    out.files.clear();
    out.ids.clear();
    const int result = RZHttpMgr::InitInstance()->GetHotFileList(QString::number(pageNo), QString::number(pageSize),
                                                                 out.files, out.ids, out.total, cid);
    return result == rzresult::kOk ? 1 : 0;
}

int CRZDataMgr::FetchHotCategories(HotCategoryMap& out)
{
    RZHttpMgr* http = RZHttpMgr::InitInstance();
    out.clear();
    // If the root list fails, 0 is returned and no sub-category is asked for.
    if (http->GetHotFileCateList(QString::fromLatin1(kRootDirId), out) != rzresult::kOk)
        return 0;
    // The top-level ids are copied out before the second pass because each sub-list is added to
    // the same map. This way only top-level ids get asked for children, and entries added during
    // the pass are not asked for again.
    std::vector<QString> topLevel;
    topLevel.reserve(out.size());
    for (const auto& [id, category] : out)
        topLevel.push_back(id);
    // A sub-category list that fails leaves its parent without children; the rest still shows.
    for (const QString& id : topLevel)
        http->GetHotFileCateList(id, out);
    return 1;
}

int CRZDataMgr::FetchRecycleList(int pageNo, int pageSize, RecycleList& out)
{
    out.files.clear();
    out.ids.clear();
    const int result = RZHttpMgr::InitInstance()->GetRacycleFileList(QString::number(pageNo), QString::number(pageSize),
                                                                     out.files, out.ids);
    return result == rzresult::kOk ? 1 : 0;
}

// Swapping moves the new lists in and leaves the old ones in the by-value parameter, where they
// are dropped when it goes out of scope.
void CRZDataMgr::SetHotFilePage(HotFilePage page)
{
    hotFiles.swap(page.files);
    hotFileIds.swap(page.ids);
}

void CRZDataMgr::SetHotCategories(HotCategoryMap categories) { hotCategories.swap(categories); }

void CRZDataMgr::SetRecycleList(RecycleList list)
{
    recycleFiles.swap(list.files);
    recycleIds.swap(list.ids);
}

// total is passed both ways: the caller's value goes into the page and comes back unchanged unless
// the fetch writes it. The page is stored even when the fetch fails, so a failure empties the
// shown list; the same holds for the category and recycle fetches below.
int CRZDataMgr::GetHotFileListWithCateFromServer(int pageNo, int pageSize, QString cid, int& total)
{
    HotFilePage page;
    page.total = total;
    const int listed = FetchHotFilePage(pageNo, pageSize, cid, page);
    total = page.total;
    SetHotFilePage(std::move(page));
    return listed;
}

int CRZDataMgr::GetHotFileCateListFromServer()
{
    HotCategoryMap categories;
    const int listed = FetchHotCategories(categories);
    SetHotCategories(std::move(categories));
    return listed;
}

bool CRZDataMgr::GetHotFileInfo(const QString& id, HotFileInfo& out)
{
    const auto it = hotFiles.find(id);
    if (it == hotFiles.end())
        return false;
    out = it->second;
    return true;
}

void CRZDataMgr::GetHotFileList(std::map<QString, HotFileInfo>& out) { out = hotFiles; }

void CRZDataMgr::GetHotFileListVec(std::vector<QString>& out) { out = hotFileIds; }

int CRZDataMgr::GetRecycelFileInfoListFromServer(int pageNo, int pageSize)
{
    RecycleList list;
    const int listed = FetchRecycleList(pageNo, pageSize, list);
    SetRecycleList(std::move(list));
    return listed;
}

bool CRZDataMgr::GetRacycleFileInfo(const QString& id, RacycleFileInfo& out)
{
    const auto it = recycleFiles.find(id);
    if (it == recycleFiles.end())
        return false;
    out = it->second;
    return true;
}

void CRZDataMgr::GetRecycelFileList(std::map<QString, RacycleFileInfo>& out) { out = recycleFiles; }

void CRZDataMgr::GetRecycelFileVList(std::vector<QString>& out) { out = recycleIds; }

void CRZDataMgr::DelRacyleFileInfo(const QString& id)
{
    recycleFiles.erase(id);
    // Erase-remove drops every copy of id from the order, not just the first.
    recycleIds.erase(std::remove(recycleIds.begin(), recycleIds.end(), id), recycleIds.end());
}

// Everything after from is cut before id is pushed. For example, with [a, b, c],
// InsertDirIDtoStack(d, a) gives [a, d]. If from is absent, nothing is cut and id is appended.
void CRZDataMgr::InsertDirIDtoStack(const QString& id, QString from)
{
    const auto pos = std::find(dirIdStack.begin(), dirIdStack.end(), from);
    if (pos != dirIdStack.end())
        dirIdStack.erase(pos + 1, dirIdStack.end());
    dirIdStack.push_back(id);
}

// Returns the entry after id. With [a, d], a gives d, while d or an id that is not there gives an
// empty string.
QString CRZDataMgr::GetNextDirFromStack(QString& id)
{
    const auto pos = std::find(dirIdStack.begin(), dirIdStack.end(), id);
    if (pos == dirIdStack.end() || pos + 1 == dirIdStack.end())
        return QString();
    return *(pos + 1);
}

void CRZDataMgr::CleadDirIDStack() { dirIdStack.clear(); }

QString CRZDataMgr::GetCurrentDirID() { return currentDirId; }

void CRZDataMgr::SetCurrentDirID(const QString& id) { currentDirId = id; }

QString CRZDataMgr::GetLastSelUpLoadDir() { return lastSelUpLoadDir; }

void CRZDataMgr::SetLastSelUpLoadDir(const QString& dir) { lastSelUpLoadDir = dir; }

QString CRZDataMgr::GetLastSelDownLoadDir() { return lastSelDownLoadDir; }

void CRZDataMgr::SetLastSelDownLoadDir(const QString& dir) { lastSelDownLoadDir = dir; }
