#pragma once
// The icon view of the file pane: the own files of the current folder as icons.
#include <QListView>
#include <QString>
#include <set>

class QStandardItem;
class QStandardItemModel;
class RZFileView;

class RZListView : public QListView {
    Q_OBJECT

public:
    explicit RZListView(QWidget* parent = nullptr);

    void SetFileViewPtr(RZFileView* view) { fileView = view; }

    QStandardItem* FindItemByName(const QString& name) const;
    void GetSelIndexs(std::set<QString>& ids) const;
    int DeleteItem(const QString& id);
    void ClearSelection();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    bool viewportEvent(QEvent* event) override;

private:
    QStandardItemModel* ItemModel() const;

    RZFileView* fileView = nullptr;
};
