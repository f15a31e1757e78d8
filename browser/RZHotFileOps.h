#pragma once
// The save links' words for a hot file's save (RZDiskOps::SaveHotFile): the row view's links
// and the pane's save action share them.
#include <QString>

namespace RZHotFileOps {

extern const char kSaveText[];    // "保存到Rezmo"
extern const char kSavedText[];   // "已保存"
extern const char kFailedText[];  // "保存失败,点击重试"

// The link text for a result.
QString StatusText(int result);

}  // namespace RZHotFileOps
