#pragma once
// The native panels through which the pane picks local files and folders. Tests replace them.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace RZLocalPicker {

using PickFiles = std::function<QStringList(QWidget* parent, const QString& caption, const QString& start)>;
using PickFolder = std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;

// Where a panel opens: the folder last used when it still exists, else the documents folder
// when there is one, else the home folder. A panel never opens on a folder that is gone.
QString StartFolder(const QString& lastUsed);

QStringList OpenFiles(QWidget* parent, const QString& caption, const QString& start);
QString ExistingFolder(QWidget* parent, const QString& caption, const QString& start);

// Replaces the panels; an empty function restores the native one.
void SetPickFiles(PickFiles pick);
void SetPickFolder(PickFolder pick);

}  // namespace RZLocalPicker
