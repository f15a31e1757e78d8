#pragma once
// The two pages of the task panel, the upload list and the download list. Its own tab bar is
// hidden; the panel's buttons switch the pages.
#include <QRect>
#include <QTabWidget>

class QTabBar;
class RZDownLoadTaskView;
class RZTaskViewWidget;
class RZUpLoadTaskView;

class QRZTaskTabWidget : public QTabWidget {
    Q_OBJECT

public:
    explicit QRZTaskTabWidget(QWidget* parent = nullptr);

    void SetTaskTabView(RZTaskViewWidget* panel);
    void SetCurrentIndexTab(int index) { setCurrentIndex(index != 0 ? 1 : 0); }
    QTabBar* GetTabBar() const { return tabBar(); }
    QRect GetTabRect() const;

    RZUpLoadTaskView* UpLoadList() const { return upLoadList; }
    RZDownLoadTaskView* DownLoadList() const { return downLoadList; }

private:
    RZUpLoadTaskView* upLoadList = nullptr;
    RZDownLoadTaskView* downLoadList = nullptr;
};
