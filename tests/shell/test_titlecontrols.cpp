// The image controls of the main window's title bar and of the login dialog: which image each
// shows as the pointer enters, leaves, presses and releases it. The actions themselves are
// tested with their windows (test_mainwindow, test_login).
#include "QLogWindowContrlLabel.h"
#include "QMainWindowCtrLabel.h"
#include "rztest.h"

#include <QEnterEvent>

namespace {

// The pointer events a label can be sent. Data rows store them as int and cast them back.
enum Moment { Enter, Leave, Press, Release };

// Enter uses a QEnterEvent with all three positions at (1, 1), inside the label. Leave is a bare
// QEvent. Press and release go through QTest, at the label's centre.
void Send(QLabel* label, Moment moment)
{
    switch (moment) {
    case Enter: {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(label, &enter);
        break;
    }
    case Leave: {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        break;
    }
    case Press:
        QTest::mousePress(label, Qt::LeftButton);
        break;
    case Release:
        QTest::mouseRelease(label, Qt::LeftButton);
        break;
    }
}

// Compares pixels through QImage. The null check matters: if the path fails to load, a label with
// no pixmap would otherwise match, because both images would be null.
bool Shows(const QLabel* label, const QString& path)
{
    return !label->pixmap().isNull() && label->pixmap().toImage() == QPixmap(path).toImage();
}

}  // namespace

class TestTitleControls : public QObject {
    Q_OBJECT

private slots:
    void mainWindowControlLooks_data();
    void mainWindowControlLooks();
    void restImagePaths_data();
    void restImagePaths();
    void loginControlLooks_data();
    void loginControlLooks();
};

// Each row sends one moment to a fresh label. Release rows send no press first.
void TestTitleControls::mainWindowControlLooks_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("moment");
    QTest::addColumn<QString>("image");  // under mainWindow/; empty: none shown
    QTest::newRow("settings, enter") << "设置" << int(Enter) << "SetMouseOver.png";
    QTest::newRow("settings, leave") << "设置" << int(Leave) << "SetBt.png";
    QTest::newRow("settings, release") << "设置" << int(Release) << "SetMouseOver.png";
    QTest::newRow("minimise, enter") << "最小" << int(Enter) << "MinOver.png";
    QTest::newRow("minimise, leave") << "最小" << int(Leave) << "Min.png";
    // After a release, the minimise control is expected to show no pixmap at all, unlike the other
    // three controls.
    QTest::newRow("minimise, release shows none") << "最小" << int(Release) << "";
    QTest::newRow("maximise, enter") << "最大化" << int(Enter) << "MaxPressOver.png";
    QTest::newRow("maximise, leave") << "最大化" << int(Leave) << "Max.png";
    QTest::newRow("maximise, release") << "最大化" << int(Release) << "MaxPressOver.png";
    QTest::newRow("close, enter") << "关闭" << int(Enter) << "CloseMouseOver.png";
    QTest::newRow("close, leave") << "关闭" << int(Leave) << "Close.png";
    QTest::newRow("close, release") << "关闭" << int(Release) << "CloseMouseOver.png";
    // A key that is none of the four controls gets no image, even on enter.
    QTest::newRow("not a control") << "帮助" << int(Enter) << "";
}

// A fresh label for each row, so moments from earlier rows never carry over.
void TestTitleControls::mainWindowControlLooks()
{
    QFETCH(QString, key);
    QFETCH(int, moment);
    QFETCH(QString, image);
    QMainWindowCtrLabel label;  // no window: only the looks change
    label.SetContrlTxt(key);
    // Setting the key also sets it as the tooltip; every row checks this.
    QCOMPARE(label.toolTip(), key);
    Send(&label, static_cast<Moment>(moment));
    // An empty image column means no pixmap may be set.
    if (image.isEmpty())
        QVERIFY(label.pixmap().isNull());
    else
        QVERIFY(Shows(&label, ":/RezmoDesk/image/mainWindow/" + image));
}

void TestTitleControls::restImagePaths_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("path");
    QTest::newRow("settings") << "设置" << ":/RezmoDesk/image/mainWindow/SetBt.png";
    QTest::newRow("minimise") << "最小" << ":/RezmoDesk/image/mainWindow/Min.png";
    QTest::newRow("maximise") << "最大化" << ":/RezmoDesk/image/mainWindow/Max.png";
    QTest::newRow("close") << "关闭" << ":/RezmoDesk/image/mainWindow/Close.png";
    // "最小化" is not a key even though "最小" is, so an exact match is needed. Compare "最大化", which is
    // a key. RestImagePath gives an empty string here.
    QTest::newRow("not a control") << "最小化" << "";
}

void TestTitleControls::restImagePaths()
{
    QFETCH(QString, key);
    QFETCH(QString, path);
    QCOMPARE(QMainWindowCtrLabel::RestImagePath(key), path);
}

// Each row's moments are sent in order to one label. Styled rows expect a border-image style sheet
// rather than a pixmap.
void TestTitleControls::loginControlLooks_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<int>>("moments");
    QTest::addColumn<QString>("image");  // under log/, as a pixmap or as the style's border image
    QTest::addColumn<bool>("styled");
    QTest::newRow("settings, at rest") << "设置" << QList<int>{} << "SetBt.png" << false;
    QTest::newRow("settings, enter") << "设置" << QList<int>{Enter} << "SetMouseOver.png" << false;
    QTest::newRow("settings, press") << "设置" << QList<int>{Press} << "SetMousePress.png" << false;
    QTest::newRow("settings, release") << "设置" << QList<int>{Press, Release} << "SetMouseOver.png" << false;
    QTest::newRow("settings, leave") << "设置" << QList<int>{Enter, Leave} << "SetBt.png" << false;
    QTest::newRow("close, at rest") << "关闭" << QList<int>{} << "Close.png" << false;
    QTest::newRow("close, enter") << "关闭" << QList<int>{Enter} << "closeMouseOver.png" << false;
    QTest::newRow("close, press") << "关闭" << QList<int>{Press} << "PressClose.png" << false;
    QTest::newRow("close, release") << "关闭" << QList<int>{Press, Release} << "closeMouseOver.png" << false;
    QTest::newRow("login, at rest") << "登录" << QList<int>{} << "buttonBk.png" << true;
    QTest::newRow("login, enter") << "登录" << QList<int>{Enter} << "buttonMsOver.png" << true;
    // The press on the login control follows an enter, unlike the press rows for settings and
    // close.
    QTest::newRow("login, press") << "登录" << QList<int>{Enter, Press} << "buttonPress.png" << true;
    QTest::newRow("login, release") << "登录" << QList<int>{Press, Release} << "buttonBk.png" << true;
    QTest::newRow("login, leave") << "登录" << QList<int>{Enter, Leave} << "buttonBk.png" << true;
}

void TestTitleControls::loginControlLooks()
{
    QFETCH(QString, key);
    QFETCH(QList<int>, moments);
    QFETCH(QString, image);
    QFETCH(bool, styled);
    QLogWindowContrlLabel label;  // no dialog: only the looks change
    label.SetContrlTxt(key);
    // Moments are applied in list order, so a row such as {Press, Release} checks the look after
    // both.
    for (int moment : moments)
        Send(&label, static_cast<Moment>(moment));
    const QString path = ":/RezmoDesk/image/log/" + image;
    if (styled) {
        // For example, at rest the login control must carry exactly
        // "QLabel{border-image:url(:/RezmoDesk/image/log/buttonBk.png)}".
        QCOMPARE(label.styleSheet(), QString("QLabel{border-image:url(%1)}").arg(path));
        // A styled label must not also hold a pixmap.
        QVERIFY(label.pixmap().isNull());
    } else {
        QVERIFY(Shows(&label, path));
    }
}

RZ_TEST_MAIN(TestTitleControls)
#include "test_titlecontrols.moc"
