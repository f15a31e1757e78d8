/*
 * Holds the three save-link texts and maps a save result code to either the saved or the failed
 * text.
 */
#include "RZHotFileOps.h"

#include "RZDiskOps.h"

namespace RZHotFileOps {

const char kSaveText[] = "保存到Rezmo";
const char kSavedText[] = "已保存";
const char kFailedText[] = "保存失败,点击重试";

QString StatusText(int result) { return QString::fromUtf8(RZDiskOps::IsSaved(result) ? kSavedText : kFailedText); }

}  // namespace RZHotFileOps
