#pragma once
// The small pop-up that a hover over a top-level hot-file category opens: its sub-categories,
// five to a column. A press on one lists its hot files. One for the process.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QGridLayout;
class QRZToolBarWidget;
class RZHotFileCateLabel;
class Ui_RZHotFileSecMenuWidget;

class RZHotFileSecMenuWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLabelsPerColumn = 5;

    static RZHotFileSecMenuWidget* InitInstance();
    static void ClearInstance() {}

    void setToolBar(QRZToolBarWidget* bar);
    QRZToolBarWidget* ToolBar() const;
    void LoadHotSecLabels(const QString& cateId);
    void HidWidget();

    const std::vector<RZHotFileCateLabel*>& SecLabels() const { return secLabels; }
    QGridLayout* Grid() const { return grid; }
    QString ShownCateId() const { return shownCateId; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    RZHotFileSecMenuWidget();
    ~RZHotFileSecMenuWidget() override;

    std::unique_ptr<Ui_RZHotFileSecMenuWidget> ui;
    std::vector<RZHotFileCateLabel*> secLabels;
    QGridLayout* grid = nullptr;
    QWidget* background = nullptr;
    QString shownCateId;
    QPointer<QRZToolBarWidget> toolBar;
    bool pointerInside = false;
};
