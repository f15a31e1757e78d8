#pragma once
// The one small modal box for a yes/no question or a one-button notice. Frameless, dragged by
// its top 25 pixel rows; Return confirms, Escape cancels, every other key is swallowed.
#include "RZRecords.h"

#include <QDialog>
#include <memory>

class Ui_RZFileContolMessageDlg;

class RZFileContolMessageDlg : public QDialog {
    Q_OBJECT

public:
    RZFileContolMessageDlg(const QString& text, MessageIconType type, QWidget* parent = nullptr);
    ~RZFileContolMessageDlg() override;

    // A notice that waits for no answer and blocks nothing, shown at once and kept above
    // `owner` (none: on its own) also when the owner shows after it. It goes when dismissed, or
    // with its owner.
    static RZFileContolMessageDlg* ShowNotice(const QString& text, QWidget* owner);

    // A box with a title of its own: the title shows as a line in the panel's top strip (a
    // frameless window has no title bar), and `picture` is the window icon and stands in for
    // the notice or question sign.
    void ShowTitled(const QString& title, const QString& picture);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Takes the keyboard: without a window manager nothing else gives a new window the focus,
    // and Return would go on to the window under the box.
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui_RZFileContolMessageDlg> ui;
};
