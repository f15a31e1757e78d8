#pragma once
// A text edit that shows a grey hint while it is empty. The hint is a placeholder, never text,
// so it can never be taken for input.
#include <QTextEdit>

class RZTextEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit RZTextEdit(QWidget* parent = nullptr);

    void SetFousOutTxt(QString hint);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetTextColour(const QColor& colour);
};
