#pragma once
// What the user may do in the file pane: one answer, for a content mode and a selection, that
// both the tool bar and the views' context menus read.
#include "RZRecords.h"

#include <QString>
#include <cstddef>
#include <set>

namespace RZFileActions {

enum class Action {
    NewFolder,
    Upload,
    Download,
    Delete,
    Rename,
    Move,
    Share,
    SaveToDisk,    // a hot file into the own disk
    Restore,       // out of the recycle bin
    Purge,         // delete from the recycle bin for good
    ClearRecycle,  // empty the whole recycle bin
};

struct Selection {
    std::size_t count = 0;
    bool singleFile = false;  // exactly one entry, and it is no folder
    bool listEmpty = true;    // the view lists nothing at all
};

// The selection of these ids. An id without a record counts as a file: its record is looked
// up and a missing one is no folder.
Selection Describe(const std::set<QString>& ids, bool listEmpty);

bool IsEnabled(ViewShowType mode, Action action, const Selection& selection);

}  // namespace RZFileActions
