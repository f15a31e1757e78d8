#pragma once
// The dialog tests read and close the modal box a dialog opens (a message box, the share result
// box, a whole dialog) and go on once its modal run returns.
#include "UiDrivers.h"

#include <QLabel>
#include <QMessageBox>

// While alive, every modal box has its text noted (its message, else its object name) and is closed.
class ModalBoxCloser : public rztest::ModalDriver<QDialog> {
public:
    ModalBoxCloser()
        : ModalDriver<QDialog>([this](QDialog* box) {
              if (auto* message = qobject_cast<QMessageBox*>(box))
                  texts << message->text();
              else if (auto* label = box->findChild<QLabel*>("label_Message"))
                  texts << label->text();
              else
                  texts << box->objectName();
              box->close();
          })
    {
    }

    QStringList texts;
};
