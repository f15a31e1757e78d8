#pragma once
// The share dialog for one file of the own disk: a microblog post, e-mail to up to five
// addresses, or the share link copied. Its own image labels switch the three pages.
#include "RZRecords.h"

#include <QDialog>
#include <functional>
#include <memory>

class Ui_RZShareFileDlg;
class QShareToBrixoWidget;
class RZShareUrlCopyWidget;
class RZShareWithEmailWidget;

class RZShareFileDlg : public QDialog {
    Q_OBJECT

public:
    enum TabViewType { TabView_Brixo = 0, TabView_Email = 1, TabView_CopyUrl = 2 };
    static constexpr int kMaxEmails = 5;

    RZShareFileDlg(_FileInfo file, QWidget* parent = nullptr);
    ~RZShareFileDlg() override;

    // Only a link the service handed out over http(s) is offered to share.
    static bool IsShareableLink(const QString& link);

    void ShowTabView(TabViewType view);
    void ShowButton(QString word);
    void CopyShareUrl();

    Ui_RZShareFileDlg* Form() const { return ui.get(); }
    QShareToBrixoWidget* BrixoPage() const { return brixoPage; }
    RZShareWithEmailWidget* EmailPage() const { return emailPage; }
    RZShareUrlCopyWidget* UrlPage() const { return urlPage; }

public slots:
    void SlotShareFileToBrixo();
    void SlotShareWithEmail();

private:
    void ShowError(const QString& text);
    // Runs a request with the dialog disabled, so nothing in it can start a second one.
    int SendOnce(const std::function<int()>& request);
    void FinishWithResultBox(const QString& text);

    std::unique_ptr<Ui_RZShareFileDlg> ui;
    _FileInfo file;
    QShareToBrixoWidget* brixoPage = nullptr;
    RZShareUrlCopyWidget* urlPage = nullptr;
    RZShareWithEmailWidget* emailPage = nullptr;
    bool sending = false;
};
