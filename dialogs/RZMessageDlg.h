#pragma once
// The small box that announces a finished share, with an OK label that closes it.
#include <QDialog>
#include <memory>

class Ui_RZMessageDlg;

class RZMessageDlg : public QDialog {
    Q_OBJECT

public:
    enum EnumStatus { Status_Ok = 0, Status_Error = 1 };

    RZMessageDlg(QString text, QWidget* parent = nullptr);
    ~RZMessageDlg() override;

    void setStatus(EnumStatus status);
    EnumStatus Status() const { return status; }
    Ui_RZMessageDlg* Form() const { return ui.get(); }

private:
    std::unique_ptr<Ui_RZMessageDlg> ui;
    EnumStatus status = Status_Ok;
};
