#include "RZFolderPlacement.h"

#include "RZBrowserKeys.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace RZFolderPlacement {

void PlaceFolders(std::vector<FileInfo> folders, QTreeWidgetItem* rootItem, const CreateItem& create)
{
    // Children by parent as positions in folders, each list in ascending id order.
    std::unordered_map<QString, std::vector<size_t>> childrenOf;
    childrenOf.reserve(folders.size());
    for (size_t i = 0; i < folders.size(); ++i)
        childrenOf[folders[i].pid].push_back(i);

    // A child sorting after its parent is placed in the parent's own pass, one sorting before it
    // a pass later. Under the root every child is placed in the first pass. Each child list is
    // taken once, so no folder is placed twice.
    std::vector<std::pair<QString, QTreeWidgetItem*>> pending{{QString(RZKeys::RootId), rootItem}};
    pending.reserve(folders.size() + 1);
    for (size_t next = 0; next < pending.size(); ++next) {
        auto found = childrenOf.find(pending[next].first);
        if (found == childrenOf.end())
            continue;
        const std::vector<size_t> kids = std::move(found->second);
        childrenOf.erase(found);
        QTreeWidgetItem* parentItem = pending[next].second;
        const QString parentId = pending[next].first;
        auto split = parentItem == rootItem
                         ? kids.begin()
                         : std::upper_bound(kids.begin(), kids.end(), parentId,
                                            [&](const QString& id, size_t kid) { return id < folders[kid].id; });
        auto place = [&](size_t kid) {
            QString id = folders[kid].id;
            if (QTreeWidgetItem* item = create(std::move(folders[kid]), parentItem))
                pending.emplace_back(std::move(id), item);
        };
        std::for_each(split, kids.end(), place);
        std::for_each(kids.begin(), split, place);
    }
}

}  // namespace RZFolderPlacement
