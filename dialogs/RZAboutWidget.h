#pragma once
// The About box: the logo, a welcome title and the version. It cannot be dragged.
#include <QDialog>
#include <memory>

class Ui_RZAboutWidget;

class RZAboutWidget : public QDialog {
    Q_OBJECT

public:
    explicit RZAboutWidget(QWidget* parent = nullptr);
    ~RZAboutWidget() override;

    static QString VersionLine();
    Ui_RZAboutWidget* Form() const { return ui.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowClose(const char* image);

    std::unique_ptr<Ui_RZAboutWidget> ui;
};
