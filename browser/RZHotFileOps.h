#pragma once
// Copies a public hot file into the root folder of the own disk: the request, then the data
// model. The row view's save links and the pane's save action share it.
#include <QString>

namespace RZHotFileOps {

extern const char kSaveText[];    // "保存到Rezmo"
extern const char kSavedText[];   // "已保存"
extern const char kFailedText[];  // "保存失败,点击重试"

// Saves the hot file with this id. The result is the request's; 0 and 4 count as saved. The
// copy enters the model only when the service named its new id.
int SaveHotFile(const QString& hotId);

bool IsSaved(int result);
// The link text for a result.
QString StatusText(int result);

}  // namespace RZHotFileOps
