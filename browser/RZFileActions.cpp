/*
 * Turns a set of selected ids into a Selection summary and decides, for each content mode, which
 * actions that selection allows.
 */
#include "RZFileActions.h"

#include "CRZDataMgr.h"

namespace RZFileActions {

Selection Describe(const std::set<QString>& ids, bool listEmpty)
{
    Selection selection;
    selection.count = ids.size();
    selection.listEmpty = listEmpty;
    // Only a single selection is looked up: with two or more ids, singleFile stays false, so Share
    // is off.
    if (ids.size() == 1) {
        FileInfo record;
        CRZDataMgr::InitInstance()->GetFileInfo(*ids.begin(), record);
        selection.singleFile = !record.isDir;
    }
    return selection;
}

bool IsEnabled(ViewShowType mode, Action action, const Selection& selection)
{
    const bool any = selection.count > 0;
    switch (mode) {
    case ViewShow_Rows:
    case ViewShow_Icons:
        switch (action) {
        case Action::NewFolder:
        case Action::Upload:
            return true;
        case Action::Download:
        case Action::Delete:
        case Action::Rename:
        case Action::Move:
            return any;
        case Action::Share:
            return selection.singleFile;
        default:
            return false;
        }
    case ViewShow_Recycle:
        switch (action) {
        case Action::Restore:
        case Action::Purge:
            return any;
        // Emptying the bin depends on whether the list holds anything, not on the selection.
        case Action::ClearRecycle:
            return !selection.listEmpty;
        default:
            return false;
        }
    // Hot files allow only downloading and saving to the own disk, and both need a selection.
    case ViewShow_HotFiles:
        return (action == Action::Download || action == Action::SaveToDisk) && any;
    }
    return false;
}

}  // namespace RZFileActions
