#pragma once
// Driving what a test cannot reach by a call: a modal dialog that a button opens and runs in
// its own event loop, or a menu that pops up under exec(). A driver lives on the test's stack;
// while it lives it watches from the event loop (the nested one too) and hands each dialog or
// menu that comes up to the test's function, once.
//
//   rztest::ModalDriver<CRZLogInDlg> login([](CRZLogInDlg* dlg) { ... dlg->accept(); });
//   rztest::ModalAnswerer answers(1);       // says 1 to every modal dialog, keeps its texts
//   rztest::PopupDriver menu([&](QMenu* m) { texts = ...; });  // closed afterwards
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QObject>
#include <QAbstractItemView>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <functional>

class QMimeData;

namespace rztest {

// Hands each new widget that `find` reports to `drive`, once per widget.
class UiDriver : public QObject {
public:
    UiDriver(std::function<QWidget*()> find, std::function<void(QWidget*)> drive);
    // How many widgets it has handed over so far.
    int Driven() const { return driven; }

private:
    void Poll();

    std::function<QWidget*()> find;
    std::function<void(QWidget*)> drive;
    QPointer<QWidget> last;
    QTimer timer;
    int driven = 0;
};

template <class Dialog = QDialog>
class ModalDriver : public UiDriver {
public:
    explicit ModalDriver(std::function<void(Dialog*)> drive)
        : UiDriver([] { return qobject_cast<Dialog*>(QApplication::activeModalWidget()); },
                   [drive](QWidget* w) { drive(static_cast<Dialog*>(w)); })
    {
    }
};

// Ends every modal dialog with `answer` and keeps, per dialog, the texts of its labels joined
// by spaces.
class ModalAnswerer : public ModalDriver<QDialog> {
public:
    explicit ModalAnswerer(int answer);
    QStringList shown;
};

// Hands each pop-up menu to `drive` and closes it afterwards if it is still open.
class PopupDriver : public UiDriver {
public:
    explicit PopupDriver(std::function<void(QMenu*)> drive);
};

// While alive, every modal box has its text noted (its message, else its object name) and is closed.
class ModalBoxCloser : public ModalDriver<QDialog> {
public:
    ModalBoxCloser();
    QStringList texts;
};

// Leaves an open editor the way a user does: "esc", "return", "focus" (it loses the focus), or
// anything else: a press elsewhere, which pressElsewhere makes.
void LeaveEditor(QWidget* editor, const QString& how, const std::function<void()>& pressElsewhere);

// A drag's data: these URLs as a uri-list.
QMimeData* UriList(const QList<QUrl>& urls);
// Drags the URLs onto the view's rows and drops them there. Returns whether the enter was taken.
bool DragAndDrop(QAbstractItemView* view, const QList<QUrl>& urls, bool drop = true);

}  // namespace rztest
