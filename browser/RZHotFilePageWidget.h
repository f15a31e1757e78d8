#pragma once
// The strip of hot-file page numbers along the bottom of the row view: up to ten numbers at a
// time (a group), arrows to the previous and next group, a press on a number loads that page.
// One for the process, reached through InitInstance().
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QFont;
class QHBoxLayout;
class RZBrowserPane;
class RZHotFilePageLabel;
class Ui_RZHotFilePageWidget;

class RZHotFilePageWidget : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kGroupSize = 10;
    enum PageFontKind { Font_Current, Font_Other };

    // Made again when the main window it was lent to took it down with it.
    static RZHotFilePageWidget* InitInstance();
    static void ClearInstance() {}

    void SetFileViewPtr(RZBrowserPane* view);
    void ShowWidget();
    void ShowMessage(const QString& text);

    void ClearPages();
    void createScene(QString cateId, int total, int pageSize);
    void BackPage();
    void FrontPage();
    void LoadCatePage(int page, QString cateId);
    void ResizeWidget(QSize size);

    int PageCount() const;
    int GroupIndex() const { return groupIndex; }
    const std::vector<RZHotFilePageLabel*>& PageLabels() const { return pageLabels; }
    RZHotFilePageLabel* BackLabel() const { return backLabel; }
    RZHotFilePageLabel* FrontLabel() const { return frontLabel; }
    static QFont PageFont(PageFontKind kind);

private:
    RZHotFilePageWidget();
    ~RZHotFilePageWidget() override;
    void RemovePageLabels();

    std::unique_ptr<Ui_RZHotFilePageWidget> ui;
    RZHotFilePageLabel* backLabel = nullptr;
    QWidget* pageBox = nullptr;
    QHBoxLayout* arrowBox = nullptr;
    QHBoxLayout* pageRow = nullptr;
    RZHotFilePageLabel* frontLabel = nullptr;
    std::vector<RZHotFilePageLabel*> pageLabels;
    int groupIndex = 0;
    int totalCount = 0;
    int pageSize = 0;
    QString cateId;
    RZBrowserPane* fileView = nullptr;
    QPointer<QWidget> paneWidget;  // fileView is used only while its widget lives
};
