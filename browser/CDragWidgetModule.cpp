/*
 * Hands out label slots from left to right along two tool-bar rows. Each Create call takes its
 * row's current x, builds the position and the rect, moves that row on by a fixed step and records
 * the slot in modules. ClearALl puts both rows back at kRowStartX and empties the list.
 */
#include "CDragWidgetModule.h"

namespace {
// The steps are a little smaller than the label widths, so neighbours overlap.
constexpr int kSecondRowY = 44;
}

CDragWidgetModule::CDragWidgetModule(QSize size) : widgetSize(size) {}

void CDragWidgetModule::ClearALl()
{
    firstRowX = kRowStartX;
    secondRowX = kRowStartX;
    modules.clear();
}

// For example, with rowX at 5, CreateDragALabelModule gives the rect from (5,0) to (82,43) and
// moves the row on to 83.
CLabelModule CDragWidgetModule::HandOut(int& rowX, int y, int slotWidth, int slotBottom, int step)
{
    CLabelModule module;
    module.pos = QPoint(rowX, y);
    module.rect = QRect(QPoint(rowX, y), QPoint(rowX + slotWidth, slotBottom));
    module.size = QSize(-1, -1);
    rowX += step;
    modules.push_back(module);
    return module;
}

CLabelModule CDragWidgetModule::CreateAppInstallLabel() { return HandOut(firstRowX, 0, 42, 43, 43); }
CLabelModule CDragWidgetModule::CreateDragALabelModule() { return HandOut(firstRowX, 0, 77, 43, 78); }
CLabelModule CDragWidgetModule::CreateHotFileLabelModule() { return HandOut(firstRowX, 0, 83, 43, 86); }
CLabelModule CDragWidgetModule::CreateSecondHotModule()
{
    return HandOut(secondRowX, kSecondRowY, 29, 123, 80);
}
