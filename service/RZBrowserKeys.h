#pragma once
// The browser's shared words: the keys by which the folder tree tells the pane what to show,
// the tool-bar buttons' keys (also their tool tips and image keys). Code and tests both use
// these, so a renamed key cannot split them apart.
#include "RZDiskOps.h"
#include "RZRecords.h"

namespace RZKeys {

// The root folder: its id and the name it shows as.
inline constexpr const char* RootId = kRootDirId;
inline constexpr const char* RootName = RZDiskOps::kRootName;
// What the path bar puts before the place it shows.
inline constexpr char PathIndent[] = "    ";

// The folder tree's two top items besides the root; the pane switches mode on these ids.
inline constexpr char HotFiles[] = "热门文件";
inline constexpr char Recycle[] = "回收站";

// The root of the hot-file categories: the parent of the top-level ones and the id of "全部".
inline constexpr char CategoryRootId[] = "0";

// What the user is told of a move the service refused or the client would not send; the
// pane's own moves and the folder move worker say the same.
inline constexpr const char* MoveNameTaken = RZDiskOps::kMoveNameTakenText;
inline constexpr const char* MoveIntoItself = RZDiskOps::kMoveIntoItselfText;
inline constexpr const char* MoveFailed = RZDiskOps::kMoveFailedText;

// Tool-bar buttons.
inline constexpr char ToolBack[] = "向前";
inline constexpr char ToolForward[] = "向后";
inline constexpr char ToolRefresh[] = "刷新";
inline constexpr char ToolUpload[] = "上传";
inline constexpr char ToolDownload[] = "下载";
inline constexpr char ToolDelete[] = "删除";
inline constexpr char ToolMove[] = "移动";
inline constexpr char ToolShare[] = "分享";
inline constexpr char ToolRestore[] = "还原";
inline constexpr char ToolClearRecycle[] = "清空回收站";

}  // namespace RZKeys
