#pragma once
// What the file pane and the folder tree need of the main window they sit in. The window itself
// lives above them; they know it only as this.
#include "RZTaskPanelWindow.h"

#include <QMainWindow>

class RZBrowserPane;
class RZFolderTree;

class RZPaneWindow : public QMainWindow, public RZTaskPanelWindow {
    Q_OBJECT

public:
    using QMainWindow::QMainWindow;

    virtual void SetSelFileInfo(const QString& text) = 0;
    // Tells the user when the last tree load did not bring the whole disk.
    virtual void ReportTreeLoad() = 0;
    virtual RZFolderTree* FolderTree() const = 0;
    virtual RZBrowserPane* FileView() const = 0;
};
