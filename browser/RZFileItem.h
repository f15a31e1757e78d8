#pragma once
// An own-file entry of the file views, made once per row of a listing and so kept cheap: its
// server id is a member rather than one more role entry, and its tool tip is written when it is
// first asked for, so a long listing formats no time and builds no tip for entries nobody points
// at. A tip set on the entry later (a rename, an upload's update) takes the written one's place.
#include "RZRecords.h"

#include <QStandardItem>

class RZFileItem : public QStandardItem {
public:
    // `timeText` is the entry's time as the row shows it, or empty to format it when needed.
    RZFileItem(const QIcon& icon, const FileInfo& info, const QString& shownName, const QString& timeText);

    QVariant data(int role = Qt::UserRole + 1) const override;
    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;
    QStandardItem* clone() const override;

private:
    RZFileItem(const RZFileItem& other) = default;

    QString id;
    QString tipName;  // the name as shown when the entry was made
    QString length;
    QString ltime;
    QString timeText;
    bool isDir;
};
