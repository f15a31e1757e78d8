/*
 * Drives widgets that appear while a test is blocked, such as modal dialogs and popup menus. A
 * UiDriver polls with its find function every 10 ms and calls drive once for each newly found
 * widget. ModalAnswerer and ModalBoxCloser record each dialog's texts and end it; PopupDriver acts
 * on the active popup menu and closes it if still open. Free helpers leave an editor in one of
 * four ways and send a synthetic drag of URLs to a view.
 */
#include "UiDrivers.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <memory>

namespace rztest {

namespace {
// Often enough that a test does not wait noticeably, seldom enough to stay out of the way.
constexpr int kPollMs = 10;
}  // namespace

UiDriver::UiDriver(std::function<QWidget*()> find, std::function<void(QWidget*)> drive)
    : find(std::move(find)), drive(std::move(drive))
{
    // The timer fires only while an event loop runs, such as the one inside a modal dialog's
    // exec().
    connect(&timer, &QTimer::timeout, this, &UiDriver::Poll);
    timer.start(kPollMs);
}

void UiDriver::Poll()
{
    QWidget* found = find();
    // A widget equal to the last one driven is skipped, so a dialog that stays open across polls
    // is driven once.
    if (!found || found == last)
        return;
    last = found;
    ++driven;
    drive(found);
}

ModalAnswerer::ModalAnswerer(int answer)
    : ModalDriver<QDialog>([this, answer](QDialog* dialog) {
          QStringList texts;
          for (QLabel* label : dialog->findChildren<QLabel*>())
              if (!label->text().isEmpty())
                  texts << label->text();
          shown << texts.join(' ');
          // done(answer) makes the dialog's exec() return answer.
          dialog->done(answer);
      })
{
}

PopupDriver::PopupDriver(std::function<void(QMenu*)> drive)
    : UiDriver([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
               [drive](QWidget* w) {
                   // drive may close or delete the menu; the QPointer turns null then, so the
                   // check avoids touching it.
                   QPointer<QMenu> menu = static_cast<QMenu*>(w);
                   drive(menu);
                   if (menu && menu->isVisible())
                       menu->close();
               })
{
}

ModalBoxCloser::ModalBoxCloser()
    : ModalDriver<QDialog>([this](QDialog* box) {
          // The recorded text comes from the QMessageBox text, else a child label named
          // "label_Message", else the dialog's object name.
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

void LeaveEditor(QWidget* editor, const QString& how, const std::function<void()>& pressElsewhere)
{
    // Any other value of how falls through to pressElsewhere.
    if (how == "esc")
        QTest::keyClick(editor, Qt::Key_Escape);
    else if (how == "return")
        QTest::keyClick(editor, Qt::Key_Return);
    else if (how == "focus")
        editor->clearFocus();
    else
        pressElsewhere();
}

QMimeData* UriList(const QList<QUrl>& urls)
{
    // The caller owns the returned object.
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

bool DragAndDrop(QAbstractItemView* view, const QList<QUrl>& urls, bool drop)
{
    // No QDrag takes the data, so the unique_ptr frees it after the events are sent.
    std::unique_ptr<QMimeData> data(UriList(urls));
    const QPoint at = view->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    // A rejected enter returns false; once accepted, the result is true whether or not the drop is
    // handled.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    if (drop) {
        QDropEvent dropped(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &dropped);
    }
    return true;
}

}  // namespace rztest
