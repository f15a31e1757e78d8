// The display model's revision: the lists refresh only when it moved, so every change must
// move it and nothing else may.
#include "CTaskDispModel.h"
#include "rztest.h"

#include <functional>

typedef std::function<void(CTaskDispModel*)> ModelOp;
Q_DECLARE_METATYPE(ModelOp)

class TestTaskDispRevision : public QObject {
    Q_OBJECT

private slots:
    // CTaskDispModel::Instance() is shared by every row and test, so both maps are emptied first.
    // Without that, keys left by an earlier row's insert or erase would change what the next row's
    // operation finds.
    void init()
    {
        CTaskDispModel* model = CTaskDispModel::Instance();
        model->ClearAllUpLoadTask();
        model->ClearAllDownLoadTask();
        // One row in each active map: "1" uploading, "2" downloading.
        model->InsertUploadItem("1", "/up", "10", TaskType_UpLoad, TaskStatus_Waiting);
        model->InsertDownLoadItem("2", "down", "20", TaskType_DownLoad, TaskStatus_Waiting);
    }

    // Each row pairs one model operation with whether Revision must differ afterwards. The rows
    // start from init's state: upload key "1", download key "2" with size text "20". So "size text
    // only" passes "30", which differs from "20", and counts as a change even though progress
    // stays 0. "status, wrong map" and "erase missing" aim at a key that lives only in the other
    // direction's map.
    void movesOnEveryChangeOnly_data()
    {
        QTest::addColumn<ModelOp>("op");
        QTest::addColumn<bool>("changes");
        using M = CTaskDispModel;
        QTest::newRow("insert") << ModelOp([](M* m) { m->InsertUploadItem("3", "n", "", TaskType_UpLoad, TaskStatus_Waiting); }) << true;
        // Key "1" is already in the upload map from init, so a second insert under it must leave
        // the revision alone.
        QTest::newRow("insert taken key") << ModelOp([](M* m) { m->InsertUploadItem("1", "n", "", TaskType_UpLoad, TaskStatus_Waiting); }) << false;
        QTest::newRow("progress") << ModelOp([](M* m) { m->UpdateDownLoadItemProcess("2", 0.5f, ""); }) << true;
        // A list resets a failed row's progress at every refresh: storing a value again is no change.
        QTest::newRow("progress stored again") << ModelOp([](M* m) { m->UpdateDownLoadItemProcess("2", 0, ""); }) << false;
        QTest::newRow("size text only") << ModelOp([](M* m) { m->UpdateDownLoadItemProcess("2", 0, "30"); }) << true;
        QTest::newRow("progress of a cancelled key") << ModelOp([](M* m) { m->UpdateDownLoadItemProcess("9", 0.5f, ""); }) << false;
        QTest::newRow("status") << ModelOp([](M* m) { m->UpdateUploadTaskStatus("1", TaskStatus_UpLoadFailed); }) << true;
        QTest::newRow("status stored again") << ModelOp([](M* m) { m->UpdateUploadTaskStatus("1", TaskStatus_Waiting); }) << false;
        QTest::newRow("status, wrong map") << ModelOp([](M* m) { m->UpdateUploadTaskStatus("2", TaskStatus_UpLoadFailed); }) << false;
        QTest::newRow("erase") << ModelOp([](M* m) { m->EraseUpLoadItem("1"); }) << true;
        QTest::newRow("erase missing") << ModelOp([](M* m) { m->EraseDownLoadItem("1"); }) << false;
        QTest::newRow("finish") << ModelOp([](M* m) { m->MoveDownLoadItemToSuc("2"); }) << true;
        QTest::newRow("finish missing") << ModelOp([](M* m) { m->MoveUpLoadItemToSuc("2"); }) << false;
        QTest::newRow("clear") << ModelOp([](M* m) { m->ClearAllUpLoadTask(); }) << true;
        // The first clear removes key "1" and moves the revision, so this row is true on that call
        // alone. The second, empty clear is checked by clearingAnEmptyMapIsNoChange.
        QTest::newRow("clear empty") << ModelOp([](M* m) { m->ClearAllUpLoadTask(); m->ClearAllUpLoadTask(); }) << true;
        QTest::newRow("copies") << ModelOp([](M* m) {
            CTaskDispModel::TaskDispMap out;
            m->GetUpLoadTaskDispMap(out);
            m->GetDownLoadTaskDispMap(out);
            m->GetSucTaskDispMap(out);
        }) << false;
    }

    void movesOnEveryChangeOnly()
    {
        QFETCH(ModelOp, op);
        QFETCH(bool, changes);
        CTaskDispModel* model = CTaskDispModel::Instance();
        const quint64 before = model->Revision();
        op(model);
        // Only whether the revision moved is compared, not by how much, so an operation that bumps
        // it more than once still passes.
        QCOMPARE(model->Revision() != before, changes);
    }

    void clearingAnEmptyMapIsNoChange()
    {
        CTaskDispModel* model = CTaskDispModel::Instance();
        model->ClearAllDownLoadTask();
        // The first clear may move the revision because it removes key "2". It is read after that,
        // so only the clear of the now empty map is measured.
        const quint64 before = model->Revision();
        model->ClearAllDownLoadTask();
        QCOMPARE(model->Revision(), before);
    }
};

RZ_TEST_MAIN(TestTaskDispRevision)
#include "test_taskdisprevision.moc"
