// Without a window manager nobody places a window: the login dialog opens centred on the
// screen's free area by itself, at start-up and at an account switch alike.
#include "CRZLogInDlg.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "XvfbServer.h"
#include "rztest.h"

#include <QScreen>

namespace {
XvfbServer* xserver = nullptr;
constexpr int kTolerancePx = 2;
}  // namespace

class TestLoginCentre : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
    }

    void opensCentredWithoutWindowManager_data()
    {
        QTest::addColumn<int>("run");
        QTest::newRow("start-up") << 1;
        QTest::newRow("a later login in the same process") << 2;
    }

    void opensCentredWithoutWindowManager()
    {
        RZ_SKIP_UNLESS_XVFB(xserver);
        CRZLogInDlg dlg(nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QRect area = dlg.screen()->availableGeometry();
        const QPoint centre = dlg.frameGeometry().center();
        QVERIFY2((centre - area.center()).manhattanLength() <= kTolerancePx,
                 qPrintable(QString("frame centre %1,%2, screen centre %3,%4")
                                .arg(centre.x()).arg(centre.y()).arg(area.center().x()).arg(area.center().y())));
    }
};

RZ_XVFB_TEST_MAIN(TestLoginCentre)

#include "test_logincentre.moc"
