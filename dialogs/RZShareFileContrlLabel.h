#pragma once
// An image label of the share dialog that serves as tab, action button or close control,
// chosen by its key. Any mouse button presses it.
#include <QLabel>

class RZShareFileDlg;

class RZShareFileContrlLabel : public QLabel {
    Q_OBJECT

public:
    explicit RZShareFileContrlLabel(QWidget* parent = nullptr);

    void SetContrlTxt(const QString& key);
    void SetParentDlg(RZShareFileDlg* dlg) { parentDlg = dlg; }
    QString ContrlTxt() const { return contrlTxt; }
    void ShowNormalImage() { ShowImage(RestingLook()); }
    // A tab whose page is shown keeps its pressed look while the pointer is elsewhere.
    void SetChosen(bool on);
    bool IsChosen() const { return chosen; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A double click is one press, not two: a post or mail goes out once.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ShowImage(int look);
    int RestingLook() const;
    // True for the second press of a double click on a send control.
    bool RepeatsLastSend(const QMouseEvent* event);

    QString contrlTxt;
    RZShareFileDlg* parentDlg = nullptr;
    quint64 lastSendPress = 0;
    bool sentBefore = false;
    bool chosen = false;
};
