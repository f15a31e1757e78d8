#pragma once
// Where the desktop has no tray to show balloon messages: a small box of our own in the
// screen's bottom-right corner that goes away by itself. A new message replaces the old one.
#include <QFrame>

class QLabel;

class RZTrayNoticeBox : public QFrame {
    Q_OBJECT

public:
    static RZTrayNoticeBox* Show(const QString& title, const QString& text, int msecs);
    // The one shown now, if any.
    static RZTrayNoticeBox* Current();

    QString Title() const;
    QString Text() const;

private:
    RZTrayNoticeBox(const QString& title, const QString& text);

    QLabel* titleLabel;
    QLabel* textLabel;
};
