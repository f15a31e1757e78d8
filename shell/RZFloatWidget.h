#pragma once
// The floating badge that stands in for the main window when it is reduced.
#include <QWidget>

class QLabel;
class RZMyMainWindow;

class RZFloatWidget : public QWidget {
    Q_OBJECT

public:
    explicit RZFloatWidget(QWidget* parent = nullptr);

    void SetParentWidget(RZMyMainWindow* window) { ownerWindow = window; }

private:
    QLabel* background = nullptr;
    QLabel* statusPic = nullptr;
    RZMyMainWindow* ownerWindow = nullptr;
};
