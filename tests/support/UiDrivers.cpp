#include "UiDrivers.h"

#include <QLabel>

namespace rztest {

namespace {
// Often enough that a test does not wait noticeably, seldom enough to stay out of the way.
constexpr int kPollMs = 10;
}  // namespace

UiDriver::UiDriver(std::function<QWidget*()> find, std::function<void(QWidget*)> drive)
    : find(std::move(find)), drive(std::move(drive))
{
    connect(&timer, &QTimer::timeout, this, &UiDriver::Poll);
    timer.start(kPollMs);
}

void UiDriver::Poll()
{
    QWidget* found = find();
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
          dialog->done(answer);
      })
{
}

PopupDriver::PopupDriver(std::function<void(QMenu*)> drive)
    : UiDriver([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
               [drive](QWidget* w) {
                   QPointer<QMenu> menu = static_cast<QMenu*>(w);
                   drive(menu);
                   if (menu && menu->isVisible())
                       menu->close();
               })
{
}

}  // namespace rztest
