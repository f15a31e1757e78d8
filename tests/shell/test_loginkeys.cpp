// The login dialog by keyboard and by the texts of its checks, through real key and mouse
// events: Tab walks the fields, the checks and "登录" with the focus framed, Space flips a
// focused check, Return on "登录" signs in, a press on a check's text flips the check.
#include "CRZLogInDlg.h"
#include "QEditLabel.h"
#include "QLogWindowContrlLabel.h"
#include "QPassWordLabel.h"
#include "RZAppStausInfoMgr.h"
#include "RZCheckLabel.h"
#include "RZCredentialStoreMemory.h"
#include "RZHelpers.h"
#include "TestService.h"
#include "rztest.h"

#include <QApplication>
#include <QFocusFrame>
#include <QLineEdit>
#include <QtTest>

namespace {

const QStringList kTabOrder = {"label_UserName", "label_PassWord", "label_CheckBrixoAccount",
                               "label_CheckRecordPassWord", "label_LogBt"};

// The form's control that holds the focus (a field's editor stands for its input label).
QString FocusedControl(QWidget* dialog)
{
    QWidget* w = QApplication::focusWidget();
    while (w && w->parentWidget() != dialog)
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

QWidget* Control(QWidget* dialog, const QString& name)
{
    auto* control = dialog->findChild<QWidget*>(name);
    if (auto* field = qobject_cast<QEditLabel*>(control))
        return field->Field();
    if (auto* field = qobject_cast<QPassWordLabel*>(control))
        return field->Field();
    return control;
}

// The ring just outside a control, as the dialog shows it.
QImage RingAround(QWidget* dialog, QWidget* control)
{
    return dialog->grab(control->geometry().adjusted(-3, -3, 3, 3)).toImage();
}

}  // namespace

class TestLoginKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        service = std::make_unique<TestService>();
        QVERIFY2(service->isValid(), qPrintable(service->error()));
    }

    void init()
    {
        RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
        QFile::remove(GetAppStorePath() + "/AutoAccount.Ini");
        dlg = std::make_unique<CRZLogInDlg>(nullptr);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QApplication::setActiveWindow(dlg.get());
        QTRY_COMPARE(FocusedControl(dlg.get()), QString("label_UserName"));
    }

    void cleanup() { dlg.reset(); }

    void tabWalksTheFormWithTheFocusFramed_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("walk");  // from the account field, round to it again
        QStringList backwards = kTabOrder;
        std::reverse(backwards.begin() + 1, backwards.end());
        QTest::newRow("Tab") << int(Qt::Key_Tab) << kTabOrder;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << backwards;
    }

    void tabWalksTheFormWithTheFocusFramed()
    {
        QFETCH(int, key);
        QFETCH(QStringList, walk);
        auto* frame = dlg->findChild<QFocusFrame*>();
        QVERIFY(frame);
        for (int step = 0; step <= walk.size(); ++step) {
            const QString expected = walk[step % walk.size()];
            QCOMPARE(FocusedControl(dlg.get()), expected);
            auto* control = dlg->findChild<QWidget*>(expected);
            QTRY_COMPARE(frame->widget(), control);
            QVERIFY(frame->isVisible());
            QVERIFY(frame->geometry().contains(control->geometry()) && frame->geometry() != control->geometry());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        }
    }

    // The frame is seen: the ring round a check differs once the check has the focus.
    void focusedCheckShowsTheFrame_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<int>("tabs");  // from the account field
        QTest::newRow("Brixo帐号") << "label_CheckBrixoAccount" << 2;
        QTest::newRow("记住密码") << "label_CheckRecordPassWord" << 3;
        QTest::newRow("登录") << "label_LogBt" << 4;
    }

    void focusedCheckShowsTheFrame()
    {
        QFETCH(QString, check);
        QFETCH(int, tabs);
        QWidget* control = dlg->findChild<QWidget*>(check);
        const QImage unfocused = RingAround(dlg.get(), control);
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(FocusedControl(dlg.get()), check);
        QTRY_VERIFY(RingAround(dlg.get(), control) != unfocused);
    }

    // Space flips the focused check, again and again, and types nothing into the fields.
    void spaceFlipsTheFocusedCheck_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<int>("tabs");
        QTest::newRow("Brixo帐号") << "label_CheckBrixoAccount" << 2;
        QTest::newRow("记住密码") << "label_CheckRecordPassWord" << 3;
    }

    void spaceFlipsTheFocusedCheck()
    {
        QFETCH(QString, check);
        QFETCH(int, tabs);
        auto* box = dlg->findChild<RZCheckLabel*>(check);
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const bool before = box->IsCheck();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(box->IsCheck(), !before);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(box->IsCheck(), before);
        QCOMPARE(dlg->findChild<QPassWordLabel*>("label_PassWord")->GetText(), QString());
        QCOMPARE(dlg->findChild<QEditLabel*>("label_UserName")->GetText(), QString());
        QCOMPARE(FocusedControl(dlg.get()), check);
    }

    // A left press on a check's text flips the check, as on the check itself; the focus stays
    // in the field being typed in. Other buttons do nothing, as on the check.
    void pressOnTheTextFlipsTheCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("check");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("flips");
        QTest::newRow("Brixo帐号, left") << "label_3" << "label_CheckBrixoAccount" << int(Qt::LeftButton) << true;
        QTest::newRow("记住密码, left") << "label_4" << "label_CheckRecordPassWord" << int(Qt::LeftButton) << true;
        QTest::newRow("Brixo帐号, right") << "label_3" << "label_CheckBrixoAccount" << int(Qt::RightButton) << false;
        QTest::newRow("记住密码, right") << "label_4" << "label_CheckRecordPassWord" << int(Qt::RightButton)
                                      << false;
    }

    void pressOnTheTextFlipsTheCheck()
    {
        QFETCH(QString, text);
        QFETCH(QString, check);
        QFETCH(int, button);
        QFETCH(bool, flips);
        auto* label = dlg->findChild<QLabel*>(text);
        auto* box = dlg->findChild<RZCheckLabel*>(check);
        QCOMPARE(label->text().isEmpty(), false);
        QVERIFY(label->geometry().left() > box->geometry().right());  // the text beside its check
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const bool before = box->IsCheck();
        for (int press = 1; press <= 2; ++press) {
            QTest::mouseClick(label, Qt::MouseButton(button));
            QCOMPARE(box->IsCheck(), flips && press % 2 ? !before : before);
        }
        QCOMPARE(FocusedControl(dlg.get()), QString("label_PassWord"));
    }

    // Typed in and Tabbed to "登录": Return signs in, the checks as the keyboard set them.
    void returnOnLogInSignsIn()
    {
        QTest::keyClicks(Control(dlg.get(), "label_UserName"), service->account());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(Control(dlg.get(), "label_PassWord"), service->password());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // 记住密码
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(FocusedControl(dlg.get()), QString("label_LogBt"));
        QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QVERIFY(dlg->IsLogSuc());
        QCOMPARE((*service)->requestCount(rzdev::endpoint::Token), 1);
        QVERIFY(dlg->findChild<RZCheckLabel*>("label_CheckRecordPassWord")->IsCheck());
        QCOMPARE(RZAppStausInfoMgr::InitInstance()->GetAccountType(), AccountType_Brixo);
    }

private:
    std::unique_ptr<TestService> service;
    std::unique_ptr<CRZLogInDlg> dlg;
};

RZ_TEST_MAIN(TestLoginKeys)
#include "test_loginkeys.moc"
