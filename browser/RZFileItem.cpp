/*
 * A file-view row entry: the id role reads and writes the id in its order key, an unset tool tip
 * is built on request from fields kept at construction, and sorting compares ranks the model
 * assigns.
 */
#include "RZFileItem.h"

#include "RZFileTexts.h"
#include "RZHelpers.h"
#include "RZTreeView.h"

RZFileItem::RZFileItem(const QIcon& icon, const FileInfo& info, const QString& shownName, const QString& timeText,
                       RZFileOrder::Key orderKey)
    : QStandardItem(icon, shownName)
    , key(std::move(orderKey))
    , tipName(shownName)
    , length(info.length)
    , ltime(info.ltime)
    , timeText(timeText)
{
}

QVariant RZFileItem::data(int role) const
{
    if (role == RZTreeView::kIdRole)
        return key.id;
    if (role != Qt::ToolTipRole)
        return QStandardItem::data(role);
    const QVariant set = QStandardItem::data(role);
    if (set.isValid())
        return set;
    FileInfo described;
    described.name = tipName;
    described.length = length;
    described.ltime = ltime;
    described.isDir = key.isDir;
    // Folders use the given time text even when it is empty; a file without one has its ltime
    // formatted now.
    const QString time = key.isDir || !timeText.isEmpty() ? timeText : RZFileTexts::TimeText(ltime);
    return MyTipsString(RZFileTexts::ToolTip(described, time));
}

void RZFileItem::setData(const QVariant& value, int role)
{
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        QStandardItem::setData(value, role);
        // Display and edit changes also rename the key, so sorting and RowFor place the entry by
        // its new name.
        RZFileOrder::Rename(key, value.toString());
        return;
    }
    if (role != RZTreeView::kIdRole) {
        QStandardItem::setData(value, role);
        return;
    }
    if (value.toString() == key.id)
        return;
    key.id = value.toString();
    emitDataChanged();
}

bool RZFileItem::operator<(const QStandardItem& other) const
{
    // Ranks compare only between two such entries; any other item falls back to Qt's text order.
    if (other.type() == kType)
        return rank < static_cast<const RZFileItem&>(other).rank;
    return QStandardItem::operator<(other);
}

QStandardItem* RZFileItem::clone() const { return new RZFileItem(*this); }
