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

    // The categories of the tool bar, asked for as the pane turns to the hot files. False when
    // the pane turned elsewhere (or to the hot files anew) while the window waited.
    bool ListCategories();
    // The first page of a category, with the pager built for the whole category. The window
    // waits on the request while it keeps painting; a page asked for meanwhile, or another
    // list, keeps its rows.
    void ListCategory(const QString& cateId);
    void ListPage(const QString& cateId, int page);
    // The rows of the page as the data model holds it.
    void FillRows();
    void Save();

signals:
    void SigNotice(const QString& text);

private:
    void RefreshSpace();
    // The page asked for, fetched while the window waits; false when it is no longer wanted
    // once the wait is over.
    bool FetchPage(int page, const QString& cateId, int& total, bool& listed);
    bool ShowsHotFiles() const;
    // While another call waits: true, and the page (0: the category's first, with its pager)
    // is listed once none does.
    bool ListLater(const QString& cateId, int page);

    RZBrowserPane* pane;
    QStandardItemModel* rows;
    unsigned pages = 0;       // the newest page listing's number
    unsigned categories = 0;  // the newest category listing's number
    struct Later {
        QString cateId;
        int page = 0;
    } later;  // the page asked for during another call's wait
};
