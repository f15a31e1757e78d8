#pragma once
// The strip of image buttons below the path bar. Its buttons follow what the file pane shows:
// own files, the recycle bin, or the hot-file categories. It only emits signals; the pane
// connects them and switches buttons on and off by key.
#include <QFrame>
#include <QSize>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class CDragWidgetModule;
class DragLabel;
class QLabel;
class QPixmap;
class RZBrowserPane;
class RZHotFileCateLabel;

class QRZToolBarWidget : public QFrame {
    Q_OBJECT

public:
    explicit QRZToolBarWidget(RZBrowserPane* view);
    ~QRZToolBarWidget() override;

    void LoadFileSynTools();
    void LoadRacyckeFileTools();
    void LoadHotFileTools();
    void LoadSecondHotFileCate(QString cateId);
    void LoadHotCateFiles(QString cateId);

    void SetToolBtStatus(const QString& key, bool enabled);
    QSize GetNorMalSize() const { return normalSize; }
    void SetNormalSize(QSize size) { normalSize = size; }

    // The button of the current mode with that key; null when the mode has none.
    DragLabel* Button(const QString& key) const;
    const std::vector<QLabel*>& ToolLabels() const { return toolLabels; }
    const std::vector<RZHotFileCateLabel*>& SecondCateLabels() const { return secondCateLabels; }

    // Called by the buttons: each emits its signal.
    void PreDir();
    void BackDir();
    void FreshAll();
    void UpLoadFiles();
    void DownLoadCurFils();
    void DeleteCurlFiles();
    void MoveServerFiles();
    void ShareFile();
    void ReStoreRacycelFiles();
    void ClearRacycleFiles();

    DragLabel* CreatPreBackLabel(const QString& key, const QPixmap& image);
    DragLabel* CreatAppLabel(const QString& key, const QPixmap& image);
    RZHotFileCateLabel* CreatHotFileCateLabel(const QString& text, const QPixmap& image);
    RZHotFileCateLabel* CreatHotFileSecCateLabel(const QString& text, const QPixmap& image);

signals:
    void DeleteCurlSelFile();
    void SignalDownLoadSelFiles();
    void SignalMoveFiles();
    void SignalUpLoadFiles();
    void SignalFreshAll();
    void SignalShare();
    void SignalPre();
    void SignalBack();
    void SignalReStoreRaclFiles();
    void SignalClearAllRacycleFiles();
    void SignalLoadHotFileWithCate(QString cateId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BeginMode(bool hotFiles);
    // The second row shows only with the hot files, and the bar is then tall enough for it.
    void FitSecondRow();
    DragLabel* AddButton(const QString& key, bool wide);
    static void DestroyLabel(QLabel* label);

    std::unique_ptr<CDragWidgetModule> labelModule;
    std::vector<QLabel*> toolLabels;
    std::vector<RZHotFileCateLabel*> secondCateLabels;
    RZBrowserPane* fileView = nullptr;
    QSize normalSize;
    std::map<QString, DragLabel*> toolButtons;
    bool showsHotFiles = false;
};
