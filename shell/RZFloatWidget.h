#pragma once
// The floating badge that stands in for the main window when it is reduced: it counts the
// listed transfers, takes local files and folders dropped on it for upload into a folder the
// user picks, and brings the main window back.
#include <QList>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <vector>

class QTimer;
class RZMyMainWindow;
class RZTaskDispTicker;
class Ui_RZFloatWidget;
struct RZUploadRoot;

class RZFloatWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFreshIntervalMs = 1000;

    explicit RZFloatWidget(QWidget* parent = nullptr);
    ~RZFloatWidget() override;

    void SetParentWidget(RZMyMainWindow* window) { ownerWindow = window; }

    QString DropDirId() const { return dropDirId; }
    QMenu* ContextMenu() const { return contextMenu; }
    // Ticks only while the listed transfers change.
    QTimer* FreshTimer() const;

public slots:
    void FreshShowTask();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The local items of a drop that can be uploaded: existing local files and folders only.
    static std::vector<RZUploadRoot> UploadRoots(const QList<QUrl>& urls);
    void ShowCounters(bool counting);
    void ShowContextMenu(const QPoint& globalPos);
    // Asks where the last drop goes and queues it; runs after the drop event has returned.
    void AskDropTarget();

    std::unique_ptr<Ui_RZFloatWidget> ui;
    RZMyMainWindow* ownerWindow = nullptr;
    QString dropDirId = QStringLiteral("0");
    QPoint pressGlobalPos;
    QPoint pressWindowPos;
    RZTaskDispTicker* ticker = nullptr;
    QPointer<QMenu> contextMenu;
    QList<QUrl> pendingDrop;
};
