#pragma once
#include <QLabel>

class RZFileContolMessageDlg;

// An image label that works as the OK or Cancel button of the confirm dialog: it acts on the
// press of the left button, by its control text.
class RZWaitMessageCtrlLabel : public QLabel {
    Q_OBJECT

public:
    explicit RZWaitMessageCtrlLabel(QWidget* parent = nullptr);

    void SetCtrlTxt(const QString& text) { ctrlTxt = text; }
    void SetParentDlg(RZFileContolMessageDlg* dlg) { parentDlg = dlg; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString ctrlTxt;
    RZFileContolMessageDlg* parentDlg = nullptr;
};
