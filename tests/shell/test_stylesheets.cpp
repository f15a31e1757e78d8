// Every style sheet the client sets must parse: Qt drops one it cannot read as a whole and
// says so on every start. Each window is shown in its states so that every widget is polished.
#include "../dialogs/AllDialogs.h"

#include "QMoveFileDlg.h"
#include "QWaitMessageWidget.h"
#include "RZAppStausInfoMgr.h"
#include "RZFileView.h"
#include "RZFloatWidget.h"
#include "RZMyMainWindow.h"
#include "RZTrayNoticeBox.h"
#include "RZWelcomWidget.h"
#include "SignedIn.h"
#include "TestService.h"
#include "rztest.h"

#include <QMenu>

namespace {

// Points at the running test function's list only between init and cleanup, and is null otherwise,
// so Collect records nothing outside a test function.
QStringList* unreadSheets = nullptr;
// The handler that was installed before Collect. Collect forwards to it, and cleanupTestCase puts
// it back.
QtMessageHandler previousHandler = nullptr;

// Keeps the parse-failure warnings for the running test and still passes every message on to the
// previous handler, so the log output stays as it was.
void Collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (unreadSheets && message.contains(QLatin1String("Could not parse stylesheet")))
        *unreadSheets << message;
    previousHandler(type, context, message);
}

// Polishes the widget and everything in it, as showing it does.
void Show(QWidget* widget)
{
    widget->show();
    // A failing QVERIFY here returns only from Show: the test is marked failed, but the caller
    // goes on with its next step.
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    // Polishing each child applies its style sheet now, including children that are not visible
    // yet, so their parse warnings come up during this test function.
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->ensurePolished();
}

}  // namespace

class TestStyleSheets : public QObject {
    Q_OBJECT

private slots:
    // Signs in and adds a folder holding one file, so the file views have rows to style.
    void initTestCase()
    {
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        QCOMPARE(SignedIn::signIn(service), 0);
        const std::string uid = service.uid().toStdString();
        service->addFile(uid, service->addFolder(uid, "0", "文件夹"), "报告.docx", "text");
        // Installed once for the whole run; init and cleanup only switch the collecting on and
        // off.
        previousHandler = qInstallMessageHandler(&Collect);
    }

    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void init()
    {
        unread.clear();
        // Every test function starts with an empty list.
        unreadSheets = &unread;
    }

    void cleanup() { unreadSheets = nullptr; }

    void mainWindowInEveryView()
    {
        RZMyMainWindow window;
        window.resize(1021, 630);
        window.SlotLoadTreeItems();
        Show(&window);
        // Each view type is shown again after the switch, so that widgets created for that view
        // are polished too.
        for (int type : {ViewShow_Icons, ViewShow_Recycle, ViewShow_HotFiles, ViewShow_Rows}) {
            window.FileView()->ChangeShowType(type);
            Show(&window);
        }
        window.ShowContrlMenu();
        // QTRY_VERIFY, because the popup may open only after events have been processed.
        QTRY_VERIFY(QApplication::activePopupWidget());
        Show(QApplication::activePopupWidget());
        QApplication::activePopupWidget()->close();
        emit window.TrayIcon()->activated(QSystemTrayIcon::Context);
        Show(window.TrayMenu());
        window.TrayMenu()->close();
        window.ShowIconMessage("Rezmo提示:", "默认下载目录已不存在,请重新设置");
        // Current() may be null, so the notice box is shown only when there is one.
        if (RZTrayNoticeBox::Current())
            Show(RZTrayNoticeBox::Current());
        QWaitMessageWidget* overlay = QWaitMessageWidget::ShowOver(&window, "正在加载");
        Show(overlay);
        overlay->hide();
        overlay->setParent(nullptr);  // the one overlay outlives this window
        RZAppStausInfoMgr::InitInstance()->SetShowFloatPane(true);
        window.ShowFloatWidget();
        Show(window.FloatWidget());
        Show(RZWelcomWidget::InitInstance());
        RZWelcomWidget::InitInstance()->close();
        // The collected warnings, one per line, become the failure message.
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join('\n')));
    }

    void everyDialog()
    {
        // Each maker builds a fresh dialog; the unique_ptr deletes it once it has been shown.
        for (const alldialogs::Maker& maker : alldialogs::All()) {
            std::unique_ptr<QWidget> dialog = maker.make();
            Show(dialog.get());
        }
        QMoveFileDlg move;
        Show(&move);
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join('\n')));
    }

private:
    TestService service;
    QStringList unread;
};

RZ_TEST_MAIN(TestStyleSheets)
#include "test_stylesheets.moc"
