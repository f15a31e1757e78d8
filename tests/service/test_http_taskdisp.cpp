// The task display model that the transfers report into: ordering, the update rules, the move
// to the finished map, and progress reports from many threads while the lists copy the maps.
#include "CTaskDispModel.h"
#include "rztest.h"

#include <atomic>
#include <map>
#include <thread>

namespace {
QString keysOf(const CTaskDispModel::TaskDispMap& map)
{
    QStringList keys;
    for (const auto& [key, item] : map) {
        if (key != item.key)
            return "mismatch";
        keys << key;
    }
    return keys.join(' ');
}
}  // namespace

class TestHttpTaskDisp : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        model->ClearAllUpLoadTask();
        model->ClearAllDownLoadTask();
    }

    void keysSortAsText()
    {
        for (const char* key : {"8", "9", "10", "11"})
            QVERIFY(model->InsertUploadItem(key, "n", "", TaskType_UpLoad, TaskStatus_Waiting));
        CTaskDispModel::TaskDispMap rows;
        model->GetUpLoadTaskDispMap(rows);
        QCOMPARE(keysOf(rows), QString("10 11 8 9"));
    }

    void updateRules()
    {
        QVERIFY(model->InsertDownLoadItem("1", "a.txt", "100", TaskType_DownLoad, TaskStatus_Waiting));
        QVERIFY(!model->InsertDownLoadItem("1", "other", "5", TaskType_DownLoad, TaskStatus_Taken));
        QVERIFY(model->UpdateDownLoadItemProcess("1", 0.5f, ""));
        CTaskDispModel::TaskDispMap rows;
        model->GetDownLoadTaskDispMap(rows);
        QCOMPARE(rows["1"].name, QString("a.txt"));
        QCOMPARE(rows["1"].sizeText, QString("100"));  // an empty size text changes only the progress
        QCOMPARE(rows["1"].progress, 0.5f);
        QCOMPARE(rows["1"].status, TaskStatus_Waiting);
        QVERIFY(model->UpdateDownLoadItemProcess("1", 1.5f, "1K"));  // stored unclamped
        QVERIFY(model->UpdateDownloadTaskStatus("1", TaskStatus_DownLoadFailed));
        model->GetDownLoadTaskDispMap(rows);
        QCOMPARE(rows["1"].progress, 1.5f);
        QCOMPARE(rows["1"].sizeText, QString("1K"));
        QCOMPARE(rows["1"].status, TaskStatus_DownLoadFailed);

        // A cancelled (erased) task's reports change nothing; the upload map is another map.
        QVERIFY(model->EraseDownLoadItem("1"));
        QVERIFY(!model->UpdateDownLoadItemProcess("1", 0.7f, "x"));
        QVERIFY(!model->UpdateUploadItemProcess("1", 0.7f, "x"));
        QVERIFY(!model->EraseDownLoadItem("1"));
        model->GetDownLoadTaskDispMap(rows);
        QVERIFY(rows.empty());
    }

    void moveToFinished()
    {
        QVERIFY(model->InsertUploadItem("20", "first", "", TaskType_UpLoad, TaskStatus_Taken));
        QVERIFY(model->InsertDownLoadItem("21", "d", "", TaskType_DownLoad, TaskStatus_Taken));
        QVERIFY(model->MoveUpLoadItemToSuc("20"));
        QVERIFY(!model->MoveUpLoadItemToSuc("20"));
        QVERIFY(!model->MoveDownLoadItemToSuc("99"));
        // A later item under a finished key leaves the older finished entry.
        QVERIFY(model->InsertUploadItem("20", "second", "", TaskType_UpLoad, TaskStatus_Taken));
        QVERIFY(model->MoveUpLoadItemToSuc("20"));
        CTaskDispModel::TaskDispMap finished, uploads, downloads;
        model->GetSucTaskDispMap(finished);
        model->GetUpLoadTaskDispMap(uploads);
        model->GetDownLoadTaskDispMap(downloads);
        QCOMPARE(finished["20"].name, QString("first"));
        QVERIFY(uploads.empty());
        QCOMPARE(keysOf(downloads), QString("21"));

        model->ClearAllUpLoadTask();
        model->GetDownLoadTaskDispMap(downloads);
        model->GetSucTaskDispMap(finished);
        QCOMPARE(keysOf(downloads), QString("21"));
        QVERIFY(finished.count("20"));
    }

    // Progress from worker threads while the lists copy: every copy is consistent, no report lost.
    void concurrentReports()
    {
        const int kRows = 50;
        for (int i = 0; i < kRows; ++i)
            model->InsertUploadItem(QString::number(i), "n", "", TaskType_UpLoad, TaskStatus_Taken);
        // Each report sets a row's progress and size text together: a copy never shows one
        // without the other, never fewer rows, never a row going back.
        std::atomic<bool> done{false};
        std::atomic<int> copies{0};
        std::atomic<int> torn{0};
        std::thread reader([&] {
            CTaskDispModel::TaskDispMap copy;
            std::map<QString, float> seen;
            while (!done) {
                model->GetUpLoadTaskDispMap(copy);
                ++copies;
                if (int(copy.size()) != kRows)
                    ++torn;
                for (const auto& [key, row] : copy) {
                    const QString expected = row.progress > 0 ? QString::number(qRound(row.progress * 1000)) : "";
                    if (row.key != key || row.sizeText != expected || row.progress < seen[key])
                        ++torn;
                    seen[key] = row.progress;
                }
            }
        });
        // The interleaving is made, not left to the scheduler: the writers start after the
        // reader's first copy, and each waits half-way for a further copy to finish.
        const auto waitForCopyAfter = [&](int count) {
            while (copies <= count)
                std::this_thread::yield();
        };
        std::vector<std::thread> writers;
        for (int w = 0; w < 4; ++w) {
            writers.emplace_back([&, w] {
                waitForCopyAfter(0);
                for (int step = 1; step <= 1000; ++step) {
                    if (step == 500)
                        waitForCopyAfter(copies);
                    model->UpdateUploadItemProcess(QString::number(w * 10 + step % 10), step / 1000.0f,
                                                   QString::number(step));
                }
            });
        }
        for (auto& t : writers)
            t.join();
        done = true;
        reader.join();
        QVERIFY(copies >= 2);
        QCOMPARE(torn.load(), 0);
        CTaskDispModel::TaskDispMap rows;
        model->GetUpLoadTaskDispMap(rows);
        QCOMPARE(int(rows.size()), kRows);
        QCOMPARE(rows["0"].progress, 1.0f);
        QCOMPARE(rows["0"].sizeText, QString("1000"));
        QCOMPARE(rows["39"].progress, 0.999f);
        QCOMPARE(rows["39"].sizeText, QString("999"));
    }

private:
    CTaskDispModel* model = CTaskDispModel::Instance();
};

RZ_TEST_MAIN(TestHttpTaskDisp)
#include "test_http_taskdisp.moc"
