#include "RZStartUp.h"

#include "CRZLogInDlg.h"
#include "QRZWorkingThreadMgr.h"
#include "RZAppStausInfoMgr.h"
#include "RZGuiWait.h"
#include "RZMyMainWindow.h"
#include "RZOpenLink.h"
#include "RZRecords.h"
#include "RZSessionBus.h"
#include "RZUnixSignals.h"
#include "RZWelcomWidget.h"
#include "sleeper.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <memory>

namespace {
const char* const kCjkFont = "WenQuanYi Zen Hei";
// Qt's own texts (file panels, standard buttons) in the language of the client's own texts.
const char* const kQtCatalog = "qtbase_zh_CN";

// Cancels the open dialogs one by one, each once the one above it has gone.
void CancelDialogs()
{
    QTimer::singleShot(0, qApp, [] {
        if (RZStartUp::CancelTopDialog())
            CancelDialogs();
    });
}

// The desktop's session manager ends a session by asking the application to quit, and Qt asks
// every window to close first: the main window, which only hides, would refuse.
class QuitRequests : public QObject {
public:
    explicit QuitRequests(RZMyMainWindow* window)
        : QObject(window)
        , window(window)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != qApp || event->type() != QEvent::Quit)
            return false;
        window->RequestEndSession();
        return true;
    }

private:
    RZMyMainWindow* window;
};
}  // namespace

bool RZStartUp::CancelTopDialog()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
    return true;
}

void RZStartUp::EndSessionThrough(RZMyMainWindow* window)
{
    if (RZUnixSignals* unixSignals = RZUnixSignals::Instance())
        QObject::connect(unixSignals, &RZUnixSignals::Received, window, &RZMyMainWindow::RequestEndSession);
    new QuitRequests(window);
    // Whatever else ended the loop: the account's work still ends before the windows go.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &RZMyMainWindow::EndSession);
}

bool RZStartUp::LoadQtTranslations(QApplication& app)
{
    // One catalogue for the process, however often start-up runs in it.
    static QTranslator* qtTexts = nullptr;
    if (qtTexts)
        return true;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLatin1String(kQtCatalog), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;  // the English texts stay
    }
    QCoreApplication::installTranslator(translator);
    qtTexts = translator;
    return true;
}

void RZStartUp::PrepareProcess()
{
    RZSessionBus::KeepFromAutolaunch();
}

void RZStartUp::PrepareApplication(QApplication& app)
{
    // Where the style does not exist Qt keeps its default.
    QApplication::setStyle(QStringLiteral("macintosh"));
    // Plug-ins beside the program, never from the working folder.
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    // The main window hides itself on close; only the exit item ends the process.
    app.setQuitOnLastWindowClosed(false);
    // Qt 6 reads and writes UTF-8 throughout, so there is no codec to choose here.
    for (const char* family : {"宋体", "微软雅黑"})
        QFont::insertSubstitutions(QString::fromUtf8(family), {QString::fromLatin1(kCjkFont)});
    RegisterRecordMetaTypes();
    // Dates, times and sizes in the language of the texts, whatever the desktop's: before
    // anything reads a format.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    LoadQtTranslations(app);
}

void RZStartUp::ConnectDesktop()
{
    QRZWorkingThreadMgr::InitStatnce()->SetFileOpener(
        [](const QString& path) { RZOpenLink::Open(QUrl::fromLocalFile(path)); });
}

int RZStartUp::Run(std::function<int()> runEventLoop)
{
    // A signal before anyone signed in cancels the login (and a dialog above it); nothing more
    // starts.
    bool endAsked = false;
    QMetaObject::Connection signalDuringLogin;
    if (RZUnixSignals* unixSignals = RZUnixSignals::Instance())
        signalDuringLogin = QObject::connect(unixSignals, &RZUnixSignals::Received, [&endAsked] {
            endAsked = true;
            // A sign-in on its way is given up, and the dialogs go once it has returned.
            if (RZGuiWait::Waiting()) {
                RZGuiWait::AbandonUntilEnd();
                RZGuiWait::AfterWaits(qApp, &CancelDialogs);
            } else {
                CancelDialogs();
            }
        });
    bool signedIn = false;
    {
        CRZLogInDlg login(nullptr);
        login.exec();
        signedIn = login.IsLogSuc();
    }
    QObject::disconnect(signalDuringLogin);
    // Ended from outside: nothing more is made, so the end takes no longer than it must.
    if (endAsked)
        return 0;
    auto window = std::make_unique<RZMyMainWindow>(nullptr);
    if (!signedIn) {
        window->close();
        QCoreApplication::exit(0);
        return 0;
    }
    // From here on a signal finds the window, during the splash too.
    EndSessionThrough(window.get());

    RZWelcomWidget* splash = RZWelcomWidget::InitInstance();
    splash->StartProcess(window.get());
    splash->activateWindow();
    splash->update();
    splash->repaint();
    splash->LoadMainTreeItem(window.get());
    splash->showNormal();
    // Painted now: no events are processed during the pause that follows.
    splash->repaint();
    sleeper::msleep(kSplashPauseMs);

    RZAppStausInfoMgr* settings = RZAppStausInfoMgr::InitInstance();
    settings->StoreMacAddr();
    // A folder chosen in the login dialog's settings goes into the new user's status file.
    QString folder;
    settings->GetDefaultPath(folder);
    if (!folder.isEmpty())
        settings->StoreStatusInfo();
    settings->LoadStatusInfo();
    QRZWorkingThreadMgr::InitStatnce()->LoadMainFrameThread(window.get());

    const int code = runEventLoop();
    QRZWorkingThreadMgr::InitStatnce()->waitForDone(kWorkerWaitMs);
    return code;
}
