#pragma once
// What a menu offers, as the tests compare it.
#include <QAction>
#include <QMenu>
#include <QStringList>

namespace rztest {

// The own files' menu as both file views offer it, blanks included.
inline const QStringList kOwnFileMenuTexts{"   新建文件夹         ", "   上传         ", "   下载        ",
                                           "   删除         ",     "   改名        ", "   移动        ",
                                           "   分享        "};

// The menu item with this text, blanks aside; null when there is none.
inline QAction* MenuItem(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text().trimmed() == text)
            return action;
    return nullptr;
}

// The texts of the menu's items, blanks included; an item without an icon is marked, so that
// comparing with kOwnFileMenuTexts also checks every icon.
inline QStringList ItemsWithIcons(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->icon().isNull() ? "<no icon>" : "") + action->text();
    return texts;
}

// The texts of the menu's enabled items, blanks aside, in order.
inline QStringList EnabledItems(QMenu* menu)
{
    QStringList enabled;
    for (QAction* action : menu->actions())
        if (action->isEnabled())
            enabled << action->text().trimmed();
    return enabled;
}

}  // namespace rztest
