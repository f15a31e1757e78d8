#pragma once
// The share dialog's link page: shows the file's share link and copies it to the clipboard.
#include <QWidget>
#include <memory>

class Ui_RZShareUrlCopyWidget;

class RZShareUrlCopyWidget : public QWidget {
    Q_OBJECT

public:
    RZShareUrlCopyWidget(QString& link, QWidget* parent);
    ~RZShareUrlCopyWidget() override;

    Ui_RZShareUrlCopyWidget* Form() const { return ui.get(); }

public slots:
    void SlotCopyUrlToClipboard();

private:
    std::unique_ptr<Ui_RZShareUrlCopyWidget> ui;
    QString link;
};
