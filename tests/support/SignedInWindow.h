#pragma once
// A signed-in main window against the stand-in: one service for the test program, a fresh case
// folder "case<n>" on it per case with a fresh window, the pane's rows, selection by name, and
// the notices the window gave.
#include "CRZDataMgr.h"
#include "DiskSeed.h"
#include "RZFileView.h"
#include "RZFolderTree.h"
#include "RZHttpMgr.h"
#include "RZMyMainWindow.h"
#include "RZTreeView.h"
#include "SignedIn.h"
#include "TaskQueue.h"
#include "TestService.h"
#include "rztest.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace rztest {

class SignedInWindow {
public:
    std::unique_ptr<TestService> service;
    std::string uid;
    QString caseFolder;
    int caseNumber = 0;
    std::unique_ptr<RZMyMainWindow> window;
    std::unique_ptr<QSignalSpy> messages;  // the window's notices (SigIconMessage)

    rzdev::DevServer& server() { return service->server(); }
    RZFileView* pane() const { return window->FileView(); }
    RZFolderTree* tree() const { return window->FolderTree(); }
    RZTreeView* rows() const { return pane()->GetRowView(); }
    QAbstractItemModel* rowModel() const { return rows()->model(); }

    // Once per test program: the service and a signed-in account (an expired token is renewed
    // with the remembered one).
    void Start()
    {
        service = std::make_unique<TestService>();
        QVERIFY2(service->isValid(), qPrintable(service->error()));
        QCOMPARE(SignedIn::signIn(*service), 0);
        uid = service->uid().toStdString();
    }

    // Per case: no faults, an empty bin, a fresh case folder and a fresh window.
    void NewCase()
    {
        server().clearFaults();
        server().setMoveGivesNewId(false);
        server().setMoveIntoItselfAccepted(false);
        {
            rztest::OwnRequests own;
            QCOMPARE(RZHttpMgr::InitInstance()->ClearRecycleAll(), 0);
        }
        caseFolder = QString::fromStdString(server().addFolder(uid, "0", "case" + std::to_string(++caseNumber)));
        QVERIFY(!caseFolder.isEmpty());
        window.reset();
        window = std::make_unique<RZMyMainWindow>();
        messages = std::make_unique<QSignalSpy>(window.get(), &RZMyMainWindow::SigIconMessage);
        window->resize(1200, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void EndCase() { window.reset(); }

    // What a case of the window's own calls works on, made in the case folder on the service.
    struct CaseItems {
        QString fileA, fileB, folderF, folderT;
    };
    // NewCase with a.txt, b.txt and the folders F and T in the case folder, loaded and listed,
    // the window active.
    CaseItems NewCaseWithItems()
    {
        CaseItems items;
        NewCase();
        if (QTest::currentTestFailed())
            return items;
        const std::string dir = caseFolder.toStdString();
        items.fileA = QString::fromStdString(server().addFile(uid, dir, "a.txt", "abc"));
        items.fileB = QString::fromStdString(server().addFile(uid, dir, "b.txt", "bcd"));
        items.folderF = QString::fromStdString(server().addFolder(uid, dir, "F"));
        items.folderT = QString::fromStdString(server().addFolder(uid, dir, "T"));
        Reload();
        window->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(window.get())); }();
        return items;
    }

    // A case of the transfers: nothing queued and the dispatcher paused, so the test reads what
    // was queued; NewCase with the case folder listed, and an empty local folder of its name.
    // False when any of it failed.
    bool NewTransferCase()
    {
        HoldTransfers();
        NewCase();
        if (QTest::currentTestFailed())
            return false;
        Relist();
        return QDir().mkpath(LocalCaseDir());
    }

    void EndTransferCase()
    {
        HoldTransfers();
        EndCase();
    }

    // The local folder of this case, below the service's local folder.
    QString LocalCaseDir() const { return service->localDir() + QString("/case%1").arg(caseNumber); }

    // The disk from the service into the model and the tree, the case folder in rows, an
    // empty request log.
    void Reload()
    {
        CRZDataMgr* model = CRZDataMgr::InitInstance();
        model->ClearAllMapData();
        QCOMPARE(LoadServerDisk(), 1);
        tree()->FreshAll();
        pane()->SlotFolderClick(caseFolder);
        server().clearLog();
    }

    // The disk from the service into the model and the case folder in rows; the tree and the
    // request log stay.
    void Relist()
    {
        CRZDataMgr* model = CRZDataMgr::InitInstance();
        model->ClearAllMapData();
        LoadServerDisk();
        pane()->SlotFolderClick(caseFolder);
    }

    // Puts an item in the bin through the service, as another device would: the service's code.
    static int BinFile(const QString& id)
    {
        rztest::OwnRequests own;
        return RZHttpMgr::InitInstance()->DeleteFileFromServer(id);
    }
    static int BinFile(const std::string& id) { return BinFile(QString::fromStdString(id)); }
    static int BinFolder(const QString& id)
    {
        rztest::OwnRequests own;
        return RZHttpMgr::InitInstance()->DeleteDir(id);
    }
    static int BinFolder(const std::string& id) { return BinFolder(QString::fromStdString(id)); }

    void Select(const QStringList& names)
    {
        rows()->clearSelection();
        for (const QString& name : names) {
            const int row = RowOf(rowModel(), name);
            QVERIFY2(row >= 0, qPrintable(name));
            rows()->selectionModel()->select(rowModel()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    QString IdOfRow(const QString& name) const
    {
        const int row = RowOf(rowModel(), name);
        return row < 0 ? QString() : rowModel()->index(row, 0).data(RZTreeView::kIdRole).toString();
    }

    // The service answers `code` to the request about the shown item `name`, whatever its kind.
    void AnswerFor(const QString& name, int code, const char* dirEndpoint, const char* fileEndpoint)
    {
        FileInfo record;
        QVERIFY2(CRZDataMgr::InitInstance()->GetFileInfo(IdOfRow(name), record), qPrintable(name));
        server().setFault(record.isDir ? dirEndpoint : fileEndpoint,
                          FaultFor(code).when(record.isDir ? "dir_id" : "fid", record.id.toStdString()));
    }

    QStringList SortedRows() const
    {
        QStringList names = Names(rowModel());
        names.sort();
        return names;
    }

    // The texts of the notices since the spy was made or last cleared.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& message : *messages)
            texts << message.at(1).toString();
        return texts;
    }
};

}  // namespace rztest
