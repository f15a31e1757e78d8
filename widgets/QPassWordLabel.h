/*
 * Declares the password label, whose limit starts at 30 characters and changes through SetMaxLen;
 * a new limit applies at the next text change, not to text already held.
 */
#pragma once
#include <QLabel>

class QLineEdit;

// Password field with a length limit, drawn on its label's background.
class QPassWordLabel : public QLabel {
    Q_OBJECT

public:
    static constexpr int kDefaultMaxLen = 30;

    explicit QPassWordLabel(QWidget* parent = nullptr);

    void SetMaxLen(int len) { maxLen = len; }
    QString GetText() const;
    void SetEditText(QString text);
    void SetEnable(bool enable);

    QLineEdit* Field() const { return edit; }

public slots:
    void SlotTextChange(QString text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* edit = nullptr;
    int maxLen = kDefaultMaxLen;
};
