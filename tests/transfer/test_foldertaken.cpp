// Folder uploads through the window that meet folders the client did not make: a folder the
// service holds but the client has not listed takes the files, 点击重试 on a file of a folder
// given up brings the folder back, and a second upload after a failed one goes through.
#include "QRZTaskTabWidget.h"
#include "QUploadThread.h"
#include "RZTaskLinkAction.h"
#include "RZTaskViewWidget.h"
#include "RZUpLoadTaskView.h"
#include "RZUploadIntake.h"
#include "SignedInWindow.h"
#include "TaskRows.h"
#include "rztest.h"

#include <functional>

using rzdev::Fault;
using namespace rztest;

namespace {
const char* const kCreateDir = "dir/create_dir";
const char* const kListDir = "dir/getlist";
const int kWaitMs = 30000;

// Every pause a folder meets on its way to the bound, with room for a busy machine.
int GiveUpWaitMs()
{
    int pauses = 0;
    for (int n = 1; n < QUploadThread::kMaxFolderCreateAttempts; ++n)
        pauses += CRZTaskQueMgr::RequeuePauseMs(n);
    return 3 * pauses + kWaitMs;
}

// Carried out by the service, its answer lost on the way: every attempt met it.
Fault AnswerLost() { return Fault::after(Fault::DropAfterBytes, 0); }

// The upload rows of the tasks from number `mark` on, by the local file's name, and their
// state: "failed", "done" or "queued". (Finished rows stay from case to case.)
QMap<QString, QString> UploadRows(int mark)
{
    QMap<QString, QString> rows;
    CTaskDispModel::TaskDispMap up, done;
    CTaskDispModel::Instance()->GetUpLoadTaskDispMap(up);
    CTaskDispModel::Instance()->GetSucTaskDispMap(done);
    for (const auto& [key, row] : up)
        if (key.toInt() >= mark)
            rows[QFileInfo(row.name).fileName()] = row.status == TaskStatus_UpLoadFailed ? "failed" : "queued";
    for (const auto& [key, row] : done)
        if (key.toInt() >= mark)
            rows[QFileInfo(row.name).fileName()] = "done";
    return rows;
}

QString KeyOfRow(const QString& fileName)
{
    CTaskDispModel::TaskDispMap up;
    CTaskDispModel::Instance()->GetUpLoadTaskDispMap(up);
    for (const auto& [key, row] : up)
        if (QFileInfo(row.name).fileName() == fileName)
            return key;
    return QString();
}
}  // namespace

class FolderTakenTest : public QObject {
    Q_OBJECT

    SignedInWindow f;
    QString casePath;  // the case folder's server path

    QString caseDir() const { return f.service->localDir() + QString("/case%1").arg(f.caseNumber); }
    QString rel(const QString& path) const { return QString("case%1/").arg(f.caseNumber) + path; }

    // The local tree of every case: a file in Top, and files in a subfolder and one below it.
    void MakeTop() const
    {
        f.service->makeTree({rel("Top/a.txt"), rel("Top/Sub/b.txt"), rel("Top/Sub/Deeper/c.txt")});
    }

    // The local folder picked and walked into the list; the dispatcher then runs. `mark` is
    // the number of its first task.
    void UploadTop(int& mark)
    {
        mark = TaskQueue()->NextTaskId();
        RZUploadRoot root;
        root.localPath = caseDir() + "/Top";
        root.isDir = true;
        root.serviceName = "Top";
        f.pane()->QueueUploads({root}, RZUploadIntake::Picked);
        f.pane()->ShowTaskTabs("上传");
        QTRY_VERIFY(!f.pane()->GetUploadIntake()->IsBusy());
        PauseDispatcher(false);
    }

    // The case folder's folders named "Top" on the service.
    std::vector<rzdev::FolderState> TopsOnService()
    {
        std::vector<rzdev::FolderState> tops;
        for (const rzdev::FolderState& folder : f.server().disk(f.uid).folders)
            if (folder.pid == f.caseFolder.toStdString() && folder.name == "Top")
                tops.push_back(folder);
        return tops;
    }

    // Everything below a folder on the service, "Sub/", "Sub/b.txt", sorted.
    QStringList StoredBelow(const std::string& folderId)
    {
        const rzdev::DiskState disk = f.server().disk(f.uid);
        QStringList entries;
        std::function<void(const std::string&, const QString&)> walk = [&](const std::string& id,
                                                                            const QString& prefix) {
            for (const rzdev::FileState& file : disk.files)
                if (file.dirId == id)
                    entries << prefix + QString::fromStdString(file.name);
            for (const rzdev::FolderState& folder : disk.folders)
                if (folder.pid == id) {
                    entries << prefix + QString::fromStdString(folder.name) + "/";
                    walk(folder.id, prefix + QString::fromStdString(folder.name) + "/");
                }
        };
        walk(folderId, QString());
        entries.sort();
        return entries;
    }

    // The whole of Top on the service once, and in the model under the same ids.
    void VerifyTopComplete()
    {
        const std::vector<rzdev::FolderState> tops = TopsOnService();
        QCOMPARE(int(tops.size()), 1);
        QCOMPARE(StoredBelow(tops.front().id),
                 QStringList({"Sub/", "Sub/Deeper/", "Sub/Deeper/c.txt", "Sub/b.txt", "a.txt"}));
        CRZDataMgr* model = CRZDataMgr::InitInstance();
        QString id;
        QVERIFY(model->GetIDFromPath(casePath + "/Top", id));
        QCOMPARE(id.toStdString(), tops.front().id);
        for (const char* path : {"/Top/a.txt", "/Top/Sub/b.txt", "/Top/Sub/Deeper/c.txt"})
            QVERIFY2(model->GetIDFromPath(casePath + path, id), path);
    }

private slots:
    void initTestCase() { f.Start(); }

    void init()
    {
        QVERIFY(f.NewTransferCase());
        casePath = "/case" + QString::number(f.caseNumber);
    }

    void cleanup()
    {
        f.server().clearFaults();
        f.EndTransferCase();
    }

    // Made on the service after the client listed the case folder, as by another client.
    void folderOnTheServiceTakesTheUpload_data()
    {
        QTest::addColumn<bool>("subThere");
        QTest::newRow("the folder") << false;
        QTest::newRow("the folder and its subfolder") << true;
    }

    void folderOnTheServiceTakesTheUpload()
    {
        QFETCH(bool, subThere);
        f.Reload();  // the tree too shows the case folder
        MakeTop();
        int mark = 0;
        const std::string top = f.server().addFolder(f.uid, f.caseFolder.toStdString(), "Top");
        if (subThere)
            QVERIFY(!f.server().addFolder(f.uid, top, "Sub").empty());
        QString id;
        QVERIFY(!CRZDataMgr::InitInstance()->GetIDFromPath(casePath + "/Top", id));
        f.server().clearLog();

        UploadTop(mark);
        QTRY_VERIFY_WITH_TIMEOUT(TaskQueue()->UpLoadTaskCount() == 0, kWaitMs);
        VerifyTopComplete();
        // One listing of each folder whose name was taken: its destination's.
        QStringList listed;
        for (const rzdev::LoggedRequest& request : f.server().requests(kListDir))
            listed << Part(request, "dir_id");
        QStringList taken{f.caseFolder};
        if (subThere)
            taken << QString::fromStdString(top);
        QCOMPARE(listed, taken);
        QCOMPARE(UploadRows(mark), (QMap<QString, QString>{{"a.txt", "done"}, {"b.txt", "done"}, {"c.txt", "done"}}));
        // The pane shows the folder it found, once, and the tree knows it.
        QTRY_COMPARE(Names(f.rowModel()).count("Top"), 1);
        QVERIFY(f.tree()->ItemOfFolder(QString::fromStdString(top)));
        QVERIFY(f.messageTexts().isEmpty());
    }

    // The folder is given up; then 点击重试 on the row of a file two levels below it, with the
    // service answering: the folders on its way are there again and the file goes up.
    void retryBringsBackTheGivenUpFolder_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("refused: made by the retry") << Fault::err(rzdev::errc::BadRequest);
        QTest::newRow("made, its answers lost: found by the retry") << AnswerLost();
    }

    void retryBringsBackTheGivenUpFolder()
    {
        QFETCH(Fault, fault);
        MakeTop();
        int mark = 0;
        f.server().setFault(kCreateDir, fault);
        UploadTop(mark);
        const QMap<QString, QString> allFailed{{"a.txt", "failed"}, {"b.txt", "failed"}, {"c.txt", "failed"}};
        QTRY_COMPARE_WITH_TIMEOUT(UploadRows(mark), allFailed, GiveUpWaitMs());
        // (This test's sign-in asks nothing about the space, so each failed row also tells it short.)
        const QString folderFailed = QString::fromUtf8(QUploadThread::kFolderFailedText).arg("Top");
        QTRY_COMPARE(f.messageTexts().count(folderFailed), 1);

        f.server().clearFaults();
        RZTaskListView* list = f.pane()->GetTaskPanel()->TabWidget()->UpLoadList();
        const QString key = KeyOfRow("c.txt");
        QTRY_COMPARE(LinkText(list, key), QString::fromUtf8(RZTaskLinkAction::kRetryText));
        ClickLink(list, key);
        QTRY_COMPARE_WITH_TIMEOUT(UploadRows(mark).value("c.txt"), QString("done"), kWaitMs);
        const std::vector<rzdev::FolderState> tops = TopsOnService();
        QCOMPARE(int(tops.size()), 1);
        QCOMPARE(StoredBelow(tops.front().id), QStringList({"Sub/", "Sub/Deeper/", "Sub/Deeper/c.txt"}));
        // The rows not retried keep their link; one notice for the one folder given up.
        QCOMPARE(UploadRows(mark).value("a.txt"), QString("failed"));
        QCOMPARE(UploadRows(mark).value("b.txt"), QString("failed"));
        QCOMPARE(f.messageTexts().count(folderFailed), 1);
    }

    // A folder upload fails after its folder was made on the service; the user cancels all and
    // uploads the same folder again: every file goes up into that folder.
    void secondUploadAfterAFailedOne()
    {
        MakeTop();
        int mark = 0;
        f.server().setFault(kCreateDir, AnswerLost());
        UploadTop(mark);
        QTRY_COMPARE_WITH_TIMEOUT(UploadRows(mark).value("c.txt"), QString("failed"), GiveUpWaitMs());
        QCOMPARE(int(TopsOnService().size()), 1);
        RZTaskLinkAction::Run(QStringLiteral("取消所有上传"), QString(), f.pane()->GetTaskPanel());
        QTRY_VERIFY(TaskQueue()->IsEmpty());

        f.server().clearFaults();
        UploadTop(mark);
        QTRY_VERIFY_WITH_TIMEOUT(TaskQueue()->UpLoadTaskCount() == 0, kWaitMs);
        VerifyTopComplete();
        QCOMPARE(UploadRows(mark), (QMap<QString, QString>{{"a.txt", "done"}, {"b.txt", "done"}, {"c.txt", "done"}}));
    }
};

RZ_TEST_MAIN(FolderTakenTest)
#include "test_foldertaken.moc"
