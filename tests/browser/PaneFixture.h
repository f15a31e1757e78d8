#pragma once
// A signed-in main window against the stand-in, for the file pane's own actions: one service
// for the test program, a fresh case folder on it per test, the rows of the pane, selection by
// name, and the answer a modal box gets.
#include "BrowserFixture.h"
#include "RZFileView.h"
#include "RZFolderTree.h"
#include "RZHttpMgr.h"
#include "RZMyMainWindow.h"
#include "RZResultCodes.h"
#include "RZTreeView.h"
#include "SignedIn.h"
#include "TestService.h"

#include <QtTest>
#include <memory>

namespace fixture {

// A form field of a logged request, "<missing>" when it has none.
inline QString Part(const rzdev::LoggedRequest& request, const char* name)
{
    const rzdev::LoggedPart* part = request.part(name);
    return part ? QString::fromStdString(part->value) : QString("<missing>");
}

inline rzdev::Fault FaultFor(int code)
{
    return code == rzresult::kNoAnswer ? rzdev::Fault::of(rzdev::Fault::NotJson) : rzdev::Fault::err(code);
}

class PaneFixture {
public:
    std::unique_ptr<TestService> service;
    std::string uid;
    QString caseFolder;
    int caseNumber = 0;
    std::unique_ptr<RZMyMainWindow> window;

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

    // Per test: no faults, an empty bin, a fresh case folder and a fresh window.
    void NewCase()
    {
        server().clearFaults();
        server().setMoveGivesNewId(false);
        server().setMoveIntoItselfAccepted(false);
        QCOMPARE(RZHttpMgr::InitInstance()->ClearRecycleAll(), 0);
        caseFolder = QString::fromStdString(server().addFolder(uid, "0", "case" + std::to_string(++caseNumber)));
        QVERIFY(!caseFolder.isEmpty());
        window.reset();
        window = std::make_unique<RZMyMainWindow>();
        window->resize(1200, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void EndCase() { window.reset(); }

    // The disk from the service into the model and the tree, the case folder in rows.
    void Reload()
    {
        CRZDataMgr* model = CRZDataMgr::InitInstance();
        model->ClearAllMapData();
        QCOMPARE(model->LoadServerFileMap(), 1);
        tree()->FreshAll();
        pane()->SlotFolderClick(caseFolder);
        server().clearLog();
    }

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
};

}  // namespace fixture
