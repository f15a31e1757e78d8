#pragma once
// The file pane's hot-files mode: one page of a category's hot files as rows of the row view,
// in the service's order, each with its save link, the pager below them, and saving the chosen
// hot files into the own disk. The pane shows the mode and hands it its slots' work.
#include <QObject>
#include <QString>

class QStandardItemModel;
class RZBrowserPane;

class RZHotFilesMode : public QObject {
    Q_OBJECT

public:
    RZHotFilesMode(RZBrowserPane* pane, QStandardItemModel* rows);

    // The first page of a category, with the pager built for the whole category.
    void ListCategory(const QString& cateId);
    void ListPage(const QString& cateId, int page);
    // The rows of the page as the data model holds it.
    void FillRows();
    void Save();

signals:
    void SigNotice(const QString& text);

private:
    void RefreshSpace();

    RZBrowserPane* pane;
    QStandardItemModel* rows;
};
