// The changes applied to the disk while a load is under way: a load's walk reads the service
// before they were made, so its answer would undo them. Each change is numbered; a load notes
// the number it began at, and as its answer goes in it has the changes since applied again.
#include "CRZDataMgr.h"

#include <QMutexLocker>
#include <algorithm>

void CRZDataMgr::Note(Change change)
{
    QMutexLocker lock(&mutexJournal);
    change.number = ++changesMade;
    if (!openLoads.empty())  // no load to apply it again to: nothing to keep
        journal.push_back(std::move(change));
}

std::shared_ptr<const quint64> CRZDataMgr::OpenLoad()
{
    QMutexLocker lock(&mutexJournal);
    openLoads.insert(changesMade);
    // Held by the fetch: once it is put in place or dropped, its changes need not be kept.
    return std::shared_ptr<const quint64>(new quint64(changesMade), [](const quint64* start) {
        InitInstance()->CloseLoad(*start);
        delete start;
    });
}

void CRZDataMgr::CloseLoad(quint64 start)
{
    QMutexLocker lock(&mutexJournal);
    if (const auto open = openLoads.find(start); open != openLoads.end())
        openLoads.erase(open);
    // What every load still open began after is of no use to any.
    const quint64 oldest = openLoads.empty() ? changesMade : *openLoads.begin();
    while (!journal.empty() && journal.front().number <= oldest)
        journal.pop_front();
}

bool CRZDataMgr::ChangedSince(const FetchedDisk& fetched)
{
    if (fetched.outcome == LoadFailed || !fetched.start)
        return false;  // nothing of it goes in
    QMutexLocker lock(&mutexJournal);
    return changesMade > *fetched.start;
}

std::vector<CRZDataMgr::Change> CRZDataMgr::ChangesSince(quint64 start)
{
    QMutexLocker lock(&mutexJournal);
    const auto first = std::find_if(journal.begin(), journal.end(),
                                    [start](const Change& change) { return change.number > start; });
    return std::vector<Change>(first, journal.end());
}
