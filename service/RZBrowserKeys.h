#pragma once
// The browser's shared words: the keys by which the folder tree tells the pane what to show,
// the tool-bar buttons' keys (also their tool tips and image keys) and the looks that several
// widgets share. Code and tests both use these, so a renamed key cannot split them apart.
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

// Text over the pale selection images of rows, tree items and menus: the palette's white is
// unreadable there. Macros so the style strings below stay compile-time literals.
#define RZ_SELECTED_TEXT_COLOUR "#17325c"
#define RZ_DISABLED_TEXT_COLOUR "#707070"
inline constexpr char SelectedTextColour[] = RZ_SELECTED_TEXT_COLOUR;
inline constexpr char DisabledTextColour[] = RZ_DISABLED_TEXT_COLOUR;

// Appended to each item view's own style.
inline constexpr char SelectedItemStyle[] =
    "QAbstractItemView::item:selected{color:" RZ_SELECTED_TEXT_COLOUR "}";

// The look of every pop-up menu of the main window and its views.
inline constexpr char MenuStyle[] =
    "QMenu{border-image:url(:/RezmoDesk/image/mainWindow/ListViewItemSel.png);border:1px;"
    "color:" RZ_SELECTED_TEXT_COLOUR "}"
    "QMenu::item:selected{color:" RZ_SELECTED_TEXT_COLOUR ";background:rgba(255,255,255,150)}"
    "QMenu::item:disabled{color:" RZ_DISABLED_TEXT_COLOUR "}";

}  // namespace RZKeys
