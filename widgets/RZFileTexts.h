#pragma once
// The texts that the file lists show for a record: size, type, time and the tool tip. Shared
// by the file pane, its views and the selection text.
#include "RZRecords.h"

#include <QString>

namespace RZFileTexts {

// Longest name a view shows; longer names are shortened in the middle around "…".
constexpr int kMaxShownNameLength = 255;

// A server name as the user may see it: bidirectional controls, marks and control characters
// are written out as "\uXXXX" instead of being obeyed, and a name past kMaxShownNameLength
// keeps its start and end around "…". For display only; records keep the whole name.
QString DisplayName(const QString& name);

// Size of a row or a status text: "1.50M", "1024.00K"; 0 or a length that is no unsigned
// 32-bit number stays as the service gave it.
QString SizeText(const QString& length);
// Size in a tool tip: up to six significant digits; 0 and non-numbers give "0K".
QString ToolTipSizeText(const QString& length);
// The local short date and time of a decimal Unix time.
QString TimeText(const QString& ltime);
// The part after the last ".", or "文件" when the name has none.
QString TypeText(const QString& name);
// The multi-line description of an entry.
QString ToolTip(const FileInfo& info);
// The same with the entry's TimeText already at hand, so a row converts its time once.
QString ToolTip(const FileInfo& info, const QString& timeText);

}  // namespace RZFileTexts

// Texts from the service may look like markup; a tool tip shows them literally.
QString PlainToolTip(const QString& text);

class QAbstractItemView;
class QEvent;
// Shows the tool tip of the entry under a help event as plain text. True when it handled it.
bool ShowPlainItemToolTip(QAbstractItemView* view, QEvent* event);
