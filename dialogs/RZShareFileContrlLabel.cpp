/*
 * Gives each share-dialog label its images and its action from its key. A table maps each key to
 * normal, hover and pressed images. Tabs switch the dialog's page and action button, send labels
 * start the post or the mail, and the close label closes the dialog. A chosen tab rests on its
 * pressed image, and a send press within the double-click interval of the last accepted send press
 * is dropped.
 */
#include "RZShareFileContrlLabel.h"

#include "RZLook.h"
#include "RZShareFileDlg.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace {
// These values index the looks array of each table entry.
enum Look { Normal = 0, Hover = 1, Pressed = 2 };

struct Images {
    const char* key;
    const char* looks[3];  // normal, hover, pressed (nullptr: none)
};

// The three action buttons have no pressed image, so a press leaves their current picture, and
// their hover image is the pressed one. A key missing from this table shows no image at all.
const Images kImages[] = {
    {"ShareToRezmoTab", {"ShareToBrixoStatus.png", "ShareToBrixoMouseOver.png", "ShareToBrixoPress.png"}},
    {"ShareWithEmailTab", {"ShareWithEmailStatus.png", "ShareWithEmailMouseOver.png", "ShareWithEmailTabPress.png"}},
    {"CopyUrlTab", {"CopyTabStatus.png", "CopyTabOver.png", "CopyTabPress.png"}},
    {"ShareToRezmoBt", {"Ok.png", "OkPress.png", nullptr}},
    {"EmailSendBt", {"Send.png", "SendEmailPress.png", nullptr}},
    {"CopyUrlBt", {"Copy.png", "CopyPress.png", nullptr}},
    {"close", {"Close.png", "Close2.png", "Close3.png"}},
};
}  // namespace

RZShareFileContrlLabel::RZShareFileContrlLabel(QWidget* parent)
    : QLabel(parent)
{
}

void RZShareFileContrlLabel::SetContrlTxt(const QString& key)
{
    contrlTxt = key;
    // The pointing cursor appears only once a key is set.
    setCursor(Qt::PointingHandCursor);
}

void RZShareFileContrlLabel::SetChosen(bool on)
{
    chosen = on;
    // The new resting image shows at once; a chosen action button has no pressed entry, so its
    // image stays as it was.
    ShowImage(RestingLook());
}

int RZShareFileContrlLabel::RestingLook() const { return chosen ? Pressed : Normal; }

void RZShareFileContrlLabel::ShowImage(int look)
{
    // The first entry with a matching key wins; an unknown key or a null entry leaves the pixmap
    // unchanged.
    for (const Images& images : kImages) {
        if (contrlTxt != QLatin1String(images.key))
            continue;
        if (images.looks[look])
            setPixmap(QPixmap(QLatin1String(RZLook::Share::ImageFolder) + QLatin1String(images.looks[look])));
        return;
    }
}

bool RZShareFileContrlLabel::RepeatsLastSend(const QMouseEvent* event)
{
    // Event times come from one clock; the second press of a double click falls within the interval.
    const quint64 now = event->timestamp();
    const quint64 interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // With an interval of 400: a first press at 1000 is recorded, a press at 1300 is a repeat (300
    // < 400) and leaves 1000 in place, and a press at 1500 is accepted and recorded. Repeats never
    // extend the window. The now >= lastSendPress test keeps a time earlier than the record from
    // wrapping the unsigned difference.
    const bool repeat = sentBefore && now >= lastSendPress && now - lastSendPress < interval;
    if (!repeat) {
        lastSendPress = now;
        sentBefore = true;
    }
    return repeat;
}

void RZShareFileContrlLabel::mousePressEvent(QMouseEvent* event)
{
    // Without a dialog or a key a press does nothing, not even change the image.
    if (!parentDlg || contrlTxt.isEmpty())
        return;
    const bool sends = contrlTxt == QLatin1String("ShareToRezmoBt") || contrlTxt == QLatin1String("EmailSendBt");
    // Each send label keeps its own record, so the post and mail labels are filtered separately.
    if (sends && RepeatsLastSend(event))
        return;
    if (contrlTxt == QLatin1String("close")) {
        parentDlg->close();
        ShowImage(Pressed);
    } else if (contrlTxt == QLatin1String("ShareToRezmoTab")) {
        parentDlg->setFocus();
        // ShowTabView sets the chosen state of all three tabs, and ShowButton then shows the
        // matching action label and clears the message line.
        parentDlg->ShowTabView(RZShareFileDlg::TabView_Brixo);
        parentDlg->ShowButton(QStringLiteral("确定"));
        ShowImage(Pressed);
    } else if (contrlTxt == QLatin1String("ShareWithEmailTab")) {
        parentDlg->setFocus();
        parentDlg->ShowTabView(RZShareFileDlg::TabView_Email);
        parentDlg->ShowButton(QStringLiteral("发送"));
        ShowImage(Pressed);
    } else if (contrlTxt == QLatin1String("CopyUrlTab")) {
        parentDlg->setFocus();
        parentDlg->ShowTabView(RZShareFileDlg::TabView_CopyUrl);
        parentDlg->ShowButton(QStringLiteral("复制"));
        ShowImage(Pressed);
    } else if (contrlTxt == QLatin1String("ShareToRezmoBt")) {
        // The dialog's own sending flag guards against a second request as well.
        parentDlg->SlotShareFileToBrixo();
    } else if (contrlTxt == QLatin1String("EmailSendBt")) {
        parentDlg->SlotShareWithEmail();
    } else if (contrlTxt == QLatin1String("CopyUrlBt")) {
        // Copy presses are not filtered; each press copies again.
        parentDlg->CopyShareUrl();
    }
}

void RZShareFileContrlLabel::enterEvent(QEnterEvent*)
{
    // A chosen tab shows its hover image too, and leaving restores its pressed resting image.
    ShowImage(Hover);
}

void RZShareFileContrlLabel::leaveEvent(QEvent*)
{
    ShowImage(RestingLook());
}

void RZShareFileContrlLabel::mouseDoubleClickEvent(QMouseEvent*) {}
