#pragma once
// Small builders for the browser tests: records and a seeded disk model.
#include "CRZDataMgr.h"
#include "RZRecords.h"

#include <QAction>
#include <QMenu>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStringList>
#include <vector>

namespace fixture {

inline FileInfo Folder(const QString& id, const QString& pid, const QString& name)
{
    FileInfo info;
    info.id = id;
    info.pid = pid;
    info.name = name;
    info.isDir = true;
    info.ltime = "1700000000";
    return info;
}

inline FileInfo File(const QString& id, const QString& pid, const QString& name, const QString& length = "1024",
                     const QString& ltime = "1700000000")
{
    FileInfo info;
    info.id = id;
    info.pid = pid;
    info.name = name;
    info.length = length;
    info.ltime = ltime;
    info.sha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
    return info;
}

// Replaces the model's disk with these records, added in order (the server's order).
inline void SeedDisk(const std::vector<FileInfo>& records)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    model->ClearAllMapData();
    model->CleadDirIDStack();
    model->SetCurrentDirID("0");
    for (const FileInfo& record : records)
        model->AddFileInfo(record.id, record.pid, record);
}

// Column-0 texts of a model, top to bottom.
inline QStringList Names(const QAbstractItemModel* model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

inline int RowOf(const QAbstractItemModel* model, const QString& name)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == name)
            return row;
    }
    return -1;
}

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

}  // namespace fixture

#include "UiDrivers.h"

namespace fixture {
using rztest::ModalAnswerer;
}  // namespace fixture
