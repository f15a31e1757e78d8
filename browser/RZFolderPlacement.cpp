#include "RZFolderPlacement.h"

#include "RZBrowserKeys.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace RZFolderPlacement {

void PlaceFolders(const std::map<QString, FileInfo>& folders, QTreeWidgetItem* rootItem, const CreateItem& create)
{
    // Children by parent, each list in ascending id order (the map's order).
    std::unordered_map<QString, std::vector<const FileInfo*>> childrenOf;
    for (const auto& entry : folders)
        childrenOf[entry.second.pid].push_back(&entry.second);

    // A child sorting after its parent is placed in the parent's own pass, one sorting before it
    // a pass later. Under the root every child is placed in the first pass.
    std::unordered_set<QString> placed;
    std::vector<std::pair<QString, QTreeWidgetItem*>> pending{{QString(RZKeys::RootId), rootItem}};
    for (size_t next = 0; next < pending.size(); ++next) {
        const QString parentId = pending[next].first;
        QTreeWidgetItem* parentItem = pending[next].second;
        auto found = childrenOf.find(parentId);
        if (found == childrenOf.end())
            continue;
        const std::vector<const FileInfo*> kids = std::move(found->second);
        childrenOf.erase(found);
        const bool isRoot = parentItem == rootItem;
        auto split = isRoot ? kids.begin()
                            : std::upper_bound(kids.begin(), kids.end(), parentId,
                                               [](const QString& id, const FileInfo* r) { return id < r->id; });
        auto place = [&](const FileInfo* record) {
            if (!placed.insert(record->id).second)
                return;
            if (QTreeWidgetItem* item = create(*record, parentItem))
                pending.emplace_back(record->id, item);
        };
        for (auto it = split; it != kids.end(); ++it)
            place(*it);
        for (auto it = kids.begin(); it != split; ++it)
            place(*it);
    }
}

}  // namespace RZFolderPlacement
