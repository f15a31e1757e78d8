#pragma once
#include <QProgressBar>

// The used-space bar of the user box.
class RZProcessBar : public QProgressBar {
    Q_OBJECT

public:
    using QProgressBar::QProgressBar;
};
