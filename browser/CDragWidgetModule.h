#pragma once
// Hands out the fixed positions of the tool-bar labels along its two rows.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

struct CLabelModule {
    QPoint pos;
    QRect rect;
    QSize size;  // left invalid
};

class CDragWidgetModule {
public:
    explicit CDragWidgetModule(QSize size);

    void ClearALl();
    CLabelModule CreateAppInstallLabel();     // back / forward buttons
    CLabelModule CreateDragALabelModule();    // action buttons
    CLabelModule CreateHotFileLabelModule();  // first-row category labels
    CLabelModule CreateSecondHotModule();     // second-row category labels

    const std::vector<CLabelModule>& Modules() const { return modules; }

private:
    CLabelModule HandOut(int& rowX, int y, int slotWidth, int slotBottom, int step);

    std::vector<CLabelModule> modules;
    QSize widgetSize;
    int firstRowX = kRowStartX;
    int secondRowX = kRowStartX;

    static constexpr int kRowStartX = 5;
};
