#pragma once
// What a task link does, by its control text: cancel one task, cancel every task of a direction,
// or retry a failed task. The row links of the lists and the lists' "取消所有" label share it.
#include "RZRecords.h"

#include <QString>

class RZTaskViewWidget;

namespace RZTaskLinkAction {

inline constexpr char kCancelText[] = "取消";
inline constexpr char kRetryText[] = "点击重试";
inline constexpr char kRetryCtrl[] = "重试";

// The control text of the cancel link of a task of this type.
QString CancelCtrl(EnumTaskType type);

// Acts on the queue, then the display model, then the dispatcher, so that a stopped worker
// finds its task gone. `key` is the task key (empty for the cancel-all links); `panel` (may be
// null) lets cancelling all uploads also stop a folder walk still queueing. A retry changes
// only the task: the caller shows the link as a cancel link again first.
void Run(const QString& ctrlText, const QString& key, RZTaskViewWidget* panel);

}  // namespace RZTaskLinkAction
