#pragma once
// The task panel below the file views: the upload and download lists, switched by two image
// buttons along the bottom edge that also show how many transfers each direction holds.
#include <QWidget>
#include <memory>

namespace Ui {
class RZTaskViewWidget;
}
class QRZTaskTabWidget;
class RZTaskPanelPane;
class RZTaskCtrlLabel;

class RZTaskViewWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kStripHeight = 29;

    explicit RZTaskViewWidget(QWidget* parent = nullptr);
    ~RZTaskViewWidget() override;

    void SetFileViwPtr(RZTaskPanelPane* pane) { fileView = pane; }
    RZTaskPanelPane* GetFileView() const { return fileView; }

    void ShowTabs(QString text);
    void SetUploadStatus(QString text);
    void SetDownloadStatus(QString text);

    QRZTaskTabWidget* TabWidget() const;
    RZTaskCtrlLabel* UpLoadButton() const;
    RZTaskCtrlLabel* DownLoadButton() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui::RZTaskViewWidget> ui;
    RZTaskPanelPane* fileView = nullptr;
};
