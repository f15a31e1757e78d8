#pragma once
// Input labels: a label carrying the background picture with a borderless field inside.
#include <QLabel>

class QLineEdit;

// Cuts what was just typed or pasted so that a field never holds more than max characters.
void ClipFieldToLength(QLineEdit* field, int max);

class QEditLabel : public QLabel {
    Q_OBJECT

public:
    static constexpr int kDefaultMaxLen = 256;

    explicit QEditLabel(QWidget* parent = nullptr);

    void SetMaxLen(int len) { maxLen = len; }
    QString GetText() const;
    void SetEditText(const QString& text);
    void SetEnable(bool enable);
    void SetEnabel(bool writable);
    void SetFocusIn();
    // Hands each kept text to the dialog's SlotUserNameChange (the login's user name field).
    template <typename Dialog>
    void ConnextTxtChange(Dialog* dlg)
    {
        connect(this, &QEditLabel::SigTextKept, dlg, &Dialog::SlotUserNameChange);
    }

    QLineEdit* Field() const { return edit; }

signals:
    // The field's text changed to one within the limit (a text over it is clipped first).
    void SigTextKept(const QString& text);

public slots:
    void SlotTextChange(QString text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int maxLen = kDefaultMaxLen;
    QLineEdit* edit = nullptr;
};
