#pragma once
// Small helpers shared by the dialog tests: the modal box that a dialog opens is read and closed
// by a poll, so the test goes on once the box's modal run returns.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>

// While alive, every modal box that opens above `under` has its text noted and is closed.
class ModalBoxCloser : public QObject {
public:
    explicit ModalBoxCloser(QWidget* under = nullptr)
        : below(under)
    {
        connect(&poll, &QTimer::timeout, this, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box == below)
                return;
            if (auto* message = qobject_cast<QMessageBox*>(box))
                texts << message->text();
            else if (auto* label = box->findChild<QLabel*>("label_Message"))
                texts << label->text();
            else
                texts << box->objectName();
            box->close();
        });
        poll.start(10);
    }

    QStringList texts;

private:
    QWidget* below;
    QTimer poll;
};
