// The file pane's share action: the link is fetched first, and the share dialog opens only for
// one selected file with a usable link.
#include "CRZDataMgr.h"
#include "RZFileView.h"
#include "RZTreeView.h"
#include "SignedIn.h"
#include "TestService.h"
#include "UiDrivers.h"
#include "rztest.h"

#include <QItemSelectionModel>
#include <QStandardItemModel>

using rzdev::Fault;

// Drives the file pane's share action against the test service, with one data row per selection
// and server answer. initTestCase signs in and seeds root folder "0" with two files and a folder,
// then reloads the server file map so the pane lists them. Each row selects rows by name, calls
// ShareFile, and checks how many share-link requests were made and whether the share dialog
// opened, which the modal closer records and dismisses.
class TestShareAction : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(service.isValid(), qPrintable(service.error()));
        QCOMPARE(SignedIn::signIn(service), 0);
        const std::string uid = service.uid().toStdString();
        service->addFile(uid, "0", "a.txt", "hello");
        service->addFile(uid, "0", "b.txt", "world");
        service->addFolder(uid, "0", "folder");
        // The cached map is cleared before loading, so the pane lists exactly the three seeded
        // entries.
        CRZDataMgr::InitInstance()->ClearAllMapData();
        QCOMPARE(CRZDataMgr::InitInstance()->LoadServerFileMap(), 1);
    }

    void opensOnlyWithAUsableLink_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("answer");  // "" the stand-in's own, else a raw body
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("opens");
        QTest::newRow("one file") << QStringList{"a.txt"} << "" << 1 << true;
        QTest::newRow("success without a link") << QStringList{"a.txt"}
                                                << R"({"err_code":0,"data":{"brixo_url":""}})" << 1 << false;
        QTest::newRow("success with no data") << QStringList{"a.txt"} << R"({"err_code":0})" << 1 << false;
        QTest::newRow("link of another scheme") << QStringList{"a.txt"}
                                                << R"({"err_code":0,"data":{"brixo_url":"file:///etc/passwd"}})"
                                                << 1 << false;
        QTest::newRow("request fails") << QStringList{"a.txt"} << R"({"err_code":1004})" << 1 << false;
        // Any selection that is not exactly one file expects zero requests, so it is turned away
        // before a link is fetched.
        QTest::newRow("two files") << QStringList{"a.txt", "b.txt"} << "" << 0 << false;
        QTest::newRow("a folder") << QStringList{"folder"} << "" << 0 << false;
        QTest::newRow("nothing") << QStringList{} << "" << 0 << false;
    }

    void opensOnlyWithAUsableLink()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, answer);
        QFETCH(int, requests);
        QFETCH(bool, opens);
        // Log and faults are reset for each row so counts and injected answers cannot leak between
        // rows; with an empty answer no fault is set and the service answers normally.
        service->clearLog();
        service->clearFaults();
        if (!answer.isEmpty())
            service->setFault("file/share_file", Fault::raw(answer.toStdString()));
        RZFileView pane;
        pane.resize(900, 700);
        pane.show();
        pane.SlotFolderClick("0");
        RZTreeView* rows = pane.GetRowView();
        auto* model = rows->model();
        rows->clearSelection();
        // Rows are matched on column 0's text, so selection relies on the names seeded in
        // initTestCase.
        for (int row = 0; row < model->rowCount(); ++row) {
            if (selected.contains(model->index(row, 0).data().toString()))
                rows->selectionModel()->select(model->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // The closer exists before ShareFile so a modal opened inside it is dismissed; the entry
        // it records for the share dialog is "RZShareFileDlg".
        rztest::ModalBoxCloser boxes;
        pane.ShareFile();
        QCOMPARE(service->requestCount("file/share_file"), requests);
        QCOMPARE(boxes.texts, opens ? QStringList{"RZShareFileDlg"} : QStringList{});
    }

private:
    TestService service;
};

RZ_TEST_MAIN(TestShareAction)
#include "test_shareaction.moc"
