#pragma once
// An own-file entry of the file views, made once per row of a listing and so kept cheap: its
// server id lives in its order key rather than in one more role entry, and its tool tip is
// written when it is first asked for, so a long listing formats no time and builds no tip for
// entries nobody points at. A tip set on the entry later (a rename, an upload's update) takes
// the written one's place.
#include "RZFileOrder.h"
#include "RZRecords.h"

#include <QStandardItem>

class RZFileItem : public QStandardItem {
public:
    static constexpr int kType = QStandardItem::UserType + 1;

    // `timeText` is the entry's time as the row shows it, or empty to format it when needed.
    RZFileItem(const QIcon& icon, const FileInfo& info, const QString& shownName, const QString& timeText,
               RZFileOrder::Key key);

    int type() const override { return kType; }
    QVariant data(int role = Qt::UserRole + 1) const override;
    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;
    QStandardItem* clone() const override;

    const RZFileOrder::Key& Key() const { return key; }
    // Its place in the order its model is being sorted in.
    void SetRank(int place) { rank = place; }
    bool operator<(const QStandardItem& other) const override;

private:
    RZFileItem(const RZFileItem& other) = default;

    RZFileOrder::Key key;
    QString tipName;  // the name as shown when the entry was made
    QString length;
    QString ltime;
    QString timeText;
    int rank = 0;
};
