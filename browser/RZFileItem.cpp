#include "RZFileItem.h"

#include "RZFileTexts.h"
#include "RZHelpers.h"
#include "RZTreeView.h"

RZFileItem::RZFileItem(const QIcon& icon, const FileInfo& info, const QString& shownName, const QString& timeText)
    : QStandardItem(icon, shownName)
    , id(info.id)
    , tipName(shownName)
    , length(info.length)
    , ltime(info.ltime)
    , timeText(timeText)
    , isDir(info.isDir)
{
}

QVariant RZFileItem::data(int role) const
{
    if (role == RZTreeView::kIdRole)
        return id;
    if (role != Qt::ToolTipRole)
        return QStandardItem::data(role);
    const QVariant set = QStandardItem::data(role);
    if (set.isValid())
        return set;
    FileInfo described;
    described.name = tipName;
    described.length = length;
    described.ltime = ltime;
    described.isDir = isDir;
    const QString time = isDir || !timeText.isEmpty() ? timeText : RZFileTexts::TimeText(ltime);
    return MyTipsString(RZFileTexts::ToolTip(described, time));
}

void RZFileItem::setData(const QVariant& value, int role)
{
    if (role != RZTreeView::kIdRole) {
        QStandardItem::setData(value, role);
        return;
    }
    if (value.toString() == id)
        return;
    id = value.toString();
    emitDataChanged();
}

QStandardItem* RZFileItem::clone() const { return new RZFileItem(*this); }
