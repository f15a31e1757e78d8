// The link page's copy as another program sees it: under a private X server, a second process
// reads the clipboard while the dialog that copied is still up.
#include "RZShareFileContrlLabel.h"
#include "RZShareFileDlg.h"
#include "XvfbServer.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {
XvfbServer* xserver = nullptr;
const int kWaitMs = 20000;

// What another X client finds on the clipboard; the owner keeps serving it meanwhile.
QString ReadByAnotherProcess()
{
    QProcess reader;
    reader.start(QCoreApplication::applicationDirPath() + "/rz-clipboard-print", {});
    if (!reader.waitForStarted(kWaitMs))
        return "(not started)";
    // Not waitForFinished: our event loop must answer the reader's selection request.
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, kWaitMs))
        return "(no answer)";
    return QString::fromUtf8(reader.readAllStandardOutput());
}
}  // namespace

class TestClipboard : public QObject {
    Q_OBJECT

private slots:
    void linkReadByAnotherProcess_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("ascii") << "http://share.rezmo.test/s/aB3xZ";
        QTest::newRow("query and fragment") << "https://share.rezmo.test/s/q?x=1&y=%E4%B8%AD#top";
    }

    void linkReadByAnotherProcess()
    {
        RZ_SKIP_UNLESS_XVFB(xserver);
        QFETCH(QString, link);
        _FileInfo file;
        file.id = "7";
        file.name = "报告.txt";
        file.shareUrl = link;
        RZShareFileDlg dlg(file);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(dlg.findChild<RZShareFileContrlLabel*>("label_CopyUrlBt"), Qt::LeftButton);
        auto* copy = dlg.findChild<RZShareFileContrlLabel*>("label_CopyUrl");
        QVERIFY(copy && copy->isVisible());
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(ReadByAnotherProcess(), link);
    }
};

RZ_XVFB_TEST_MAIN(TestClipboard)

#include "test_clipboard.moc"
