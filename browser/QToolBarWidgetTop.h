#pragma once
// The thin bar at the top of the file pane: where the pane is, as one line of text, and the
// two switches between rows and icons.
#include <QWidget>
#include <memory>

namespace Ui {
class QToolBarWidgetTop;
}
class QLabel;
class QViewChangeLabel;

class QToolBarWidgetTop : public QWidget {
    Q_OBJECT

public:
    explicit QToolBarWidgetTop(QWidget* parent = nullptr);
    ~QToolBarWidgetTop() override;

    void SetDirPath(const QString& path);
    void ShowIcons();
    void HideIcons();
    void ChangeViewType(int type);

    QLabel* PathLabel() const;
    QViewChangeLabel* RowsSwitch() const;
    QViewChangeLabel* IconsSwitch() const;

signals:
    void SigChangeViewType(int type);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui::QToolBarWidgetTop> ui;
};
