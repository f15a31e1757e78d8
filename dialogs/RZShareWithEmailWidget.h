#pragma once
// The share dialog's e-mail page: up to five addresses, one per line.
#include <QWidget>
#include <memory>
#include <set>
#include <vector>

class Ui_RZShareWithEmailWidget;
class RZShareFileDlg;

class RZShareWithEmailWidget : public QWidget {
    Q_OBJECT

public:
    explicit RZShareWithEmailWidget(RZShareFileDlg* dlg);
    ~RZShareWithEmailWidget() override;

    // Adds every non-empty line of the box, as it stands, to the set.
    void GetShareEMails(std::set<QString>& addresses);
    // Replaces the box's lines, e.g. with the addresses a failed send did not reach.
    void SetAddresses(const std::vector<QString>& addresses);

    static QString HintText();
    Ui_RZShareWithEmailWidget* Form() const { return ui.get(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui_RZShareWithEmailWidget> ui;
    RZShareFileDlg* dlg = nullptr;
};
