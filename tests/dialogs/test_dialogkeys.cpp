// The keyboard in every dialog: Escape closes it as its cancel or close control does, and Tab
// walks its fields in the order they stand.
#include "AllDialogs.h"
#include "QComboxLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "rztest.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace {

// The widgets that Tab reaches, in the dialog's focus chain from its start.
QList<QWidget*> TabStops(QWidget* dialog)
{
    QList<QWidget*> stops;
    for (QWidget* w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(dialog) && w->isEnabled())
            stops << w;
    }
    return stops;
}

// A stop named by the field it belongs to (a field's editor sits inside its input label).
QString FieldName(QWidget* w)
{
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith("qt_")))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

}  // namespace

class TestDialogKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
    }

    void escapeClosesEveryDialog_data()
    {
        QTest::addColumn<int>("index");
        int i = 0;
        for (const alldialogs::Maker& maker : alldialogs::All())
            QTest::newRow(maker.name) << i++;
    }

    void escapeClosesEveryDialog()
    {
        QFETCH(int, index);
        std::unique_ptr<QWidget> widget = alldialogs::All()[index].make();
        auto* dialog = qobject_cast<QDialog*>(widget.get());
        QVERIFY(dialog);
        bool closed = false;
        int result = -1;
        QTimer::singleShot(0, dialog, [&] {
            QApplication::setActiveWindow(dialog);
            // Where the user's keys go: the field that has the focus, else the dialog itself.
            QWidget* target = QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget())
                                  ? QApplication::focusWidget()
                                  : dialog;
            QTest::keyClick(target, Qt::Key_Escape);
            closed = !dialog->isVisible();
            if (!closed)
                dialog->done(42);
        });
        result = dialog->exec();
        QVERIFY2(closed, "Escape left it open");
        QCOMPARE(result, int(QDialog::Rejected));
    }

    void tabFollowsTheFields_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("login") << "login"
                               << QStringList{"label_UserName", "label_PassWord", "label_CheckBrixoAccount",
                                              "label_CheckRecordPassWord", "label_LogBt"};
        // Every control the form holds, the title bar's close control aside ("..." is disabled
        // without a default folder).
        QTest::newRow("settings") << "settings"
                                  << QStringList{"label_ProxyType",  "label_Addr",      "label_Port",
                                                 "label_UserName",   "label_PassWord",  "label_TestProxy",
                                                 "label_CheckUseDefaultPath", "label_DefaultPath",
                                                 "label_CheckShowFloatIcon", "label_OK", "label_Cancel",
                                                 "label_Apply"};
    }

    void tabFollowsTheFields()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, chain);
        for (const alldialogs::Maker& maker : alldialogs::All()) {
            if (dialog != maker.name)
                continue;
            std::unique_ptr<QWidget> widget = maker.make();
            if (dialog == "settings")  // an HTTP proxy makes every proxy field editable
                widget->findChild<QComboxLabel*>("label_ProxyType")->SetText("http代理");
            widget->show();
            const QList<QWidget*> stops = TabStops(widget.get());
            QStringList walked;
            for (QWidget* stop : stops)
                walked << FieldName(stop);
            QCOMPARE(walked, chain);
            // The key walks it too, from the first field round to it again.
            QApplication::setActiveWindow(widget.get());
            stops.first()->setFocus(Qt::TabFocusReason);
            for (int step = 0; step <= chain.size(); ++step) {
                QWidget* focus = QApplication::focusWidget();
                QVERIFY(focus);
                QCOMPARE(FieldName(focus), chain[step % chain.size()]);
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            return;
        }
        QFAIL("no such dialog");
    }
};

RZ_TEST_MAIN(TestDialogKeys)
#include "test_dialogkeys.moc"
