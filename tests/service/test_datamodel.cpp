// The disk model on its own: records seeded the way the views add them after a server request.
#include "CRZDataMgr.h"
#include "rztest.h"

// Tests the disk model alone, using the shared instance that CRZDataMgr::InitInstance returns,
// seeded with the fixed tree kTree before every test function. Each test either drives the model
// through one change (adding, renaming, moving or erasing a record) or probes one edge of its
// input: orphaned parents, clashing ids, names holding slashes, chains deeper than
// kMaxFolderDepth, parents that loop. It then checks the record map, the per-folder child lists,
// the path-to-id index and the computed display paths against each other. Because the model is one
// shared instance, init clears its maps and its directory stack first. The metatype declaration
// lets std::vector<QString> serve as a data-driven column.
Q_DECLARE_METATYPE(std::vector<QString>)

namespace {

// Folders get an empty length and sha1; files get length "10" and sha1 "sha-" plus their id, so a
// test can tell which of two records with one id a lookup returned, as "sha-3" against "new-sha".
_FileInfo record(const QString& id, const QString& pid, const QString& name, bool isDir)
{
    _FileInfo f;
    f.id = id;
    f.pid = pid;
    f.name = name;
    f.isDir = isDir;
    f.length = isDir ? QString() : QStringLiteral("10");
    f.sha1 = isDir ? QString() : QStringLiteral("sha-") + id;
    return f;
}

// /Top/Sub/Deep/f.txt, /a.txt, and /A holding B (with c/d.txt and e.txt) and its sibling Bx,
// next to a top-level /Ax whose name shares A's prefix.
const QList<_FileInfo> kTree = {
    record("1", "0", "Top", true),     record("2", "1", "Sub", true),   record("3", "0", "a.txt", false),
    record("4", "2", "Deep", true),    record("5", "4", "f.txt", false), record("10", "0", "A", true),
    record("11", "10", "B", true),     record("12", "10", "Bx", true),  record("13", "11", "c", true),
    record("14", "13", "d.txt", false), record("15", "11", "e.txt", false), record("16", "0", "Ax", true),
};

// Builds the expected child list for QCOMPARE, which compares element by element, so both the
// order and any repeats in the list matter.
std::vector<QString> ids(std::initializer_list<const char*> list)
{
    std::vector<QString> out;
    for (const char* s : list)
        out.emplace_back(QString::fromLatin1(s));
    return out;
}

}  // namespace

class TestDataModel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void paths_data();
    void paths();
    void pathLookupAndDisplayPath();
    void missingParentStartsThePathAtTheHighestAncestor();
    void addExistingIdReplacesRecordKeepsPathEntry();
    void renameRebuildsDescendantPaths();
    void moveFolderToTheRoot();
    void moveOfUnknownIdChangesNothing();
    void eraseFolderRemovesTheWholeSubtree();
    void eraseFileAndUnknownId();
    void eraseFileKeepsTheFolderListOfTheSameId_data();
    void eraseFileKeepsTheFolderListOfTheSameId();
    void namesWithSlashesStayOutOfTheIndex();
    void indexHoldsNoPathDeeperThanTheBound();
    void loopingParentsEnd();
    void foldersTreeHoldsOnlyFolders();
    void navigationStack();

private:
    // Every test function works on this one instance, so state left by one test would leak into
    // the next without init.
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    std::vector<QString> children(const QString& dirId);
    bool hasPath(const QString& path);
};

// Qt runs init before every test function. Each kTree record must be accepted with 1, and the
// order of kTree is the order children are appended, giving the root the list "1", "3", "10",
// "16".
void TestDataModel::init()
{
    model->ClearAllMapData();
    model->CleadDirIDStack();
    for (const _FileInfo& f : kTree)
        QCOMPARE(model->AddFileInfo(f.id, f.pid, f), 1);
}

// Yields an empty vector when the folder has no list, because the result of GetDirFiles is ignored
// here.
std::vector<QString> TestDataModel::children(const QString& dirId)
{
    std::vector<QString> out;
    model->GetDirFiles(dirId, out);
    return out;
}

// True only if the path index holds the path; the id it maps to is thrown away.
bool TestDataModel::hasPath(const QString& path)
{
    QString id;
    return model->GetIDFromPath(path, id);
}

// The root "0" and an unknown id both yield an empty path, and the round trip back through the
// index is skipped for them.
void TestDataModel::paths_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("path");
    QTest::newRow("top-level file") << "3" << "/a.txt";
    QTest::newRow("top-level folder") << "1" << "/Top";
    QTest::newRow("folder in a folder") << "2" << "/Top/Sub";
    QTest::newRow("deep file") << "5" << "/Top/Sub/Deep/f.txt";
    QTest::newRow("root") << "0" << "";
    QTest::newRow("unknown id") << "999" << "";
}

void TestDataModel::paths()
{
    QFETCH(QString, id);
    QFETCH(QString, path);
    QCOMPARE(model->GetDirPath(id), path);
    if (!path.isEmpty()) {
        QString found;
        QVERIFY(model->GetIDFromPath(path, found));
        QCOMPARE(found, id);
    }
}

// Lookups by server path take "/" paths, while GetFileServerPath builds "\" paths. Record "x" is
// not in the model, so its path comes from walking its parent "4" up through "2" and "1", giving
// \Top\Sub\Deep\new.txt.
void TestDataModel::pathLookupAndDisplayPath()
{
    _FileInfo info;
    QVERIFY(model->GetFileInfoFromServerPath("/Top/Sub/Deep/f.txt", info));
    QCOMPARE(info.id, QString("5"));
    QCOMPARE(info.sha1, QString("sha-5"));
    QVERIFY(model->GetFileInfoFromServerPath("/Top/Sub/Deep", info));
    QCOMPARE(info.id, QString("4"));
    QVERIFY(info.isDir);
    QVERIFY(!model->GetFileInfoFromServerPath("/nope", info));

    _FileInfo top = record("3", "0", "a.txt", false);
    QCOMPARE(model->GetFileServerPath(top), QString("\\a.txt"));
    _FileInfo deep = record("x", "4", "new.txt", false);  // not in the model: computed from name and parent
    QCOMPARE(model->GetFileServerPath(deep), QString("\\Top\\Sub\\Deep\\new.txt"));
}

// Parents "99" and "98" are unknown. Record 20 therefore starts at the root ("/orphan.txt"), while
// 22 walks up to X and stops there, giving "/X/y", and that path is indexed too.
void TestDataModel::missingParentStartsThePathAtTheHighestAncestor()
{
    model->AddFileInfo("20", "99", record("20", "99", "orphan.txt", false));
    model->AddFileInfo("21", "98", record("21", "98", "X", true));
    model->AddFileInfo("22", "21", record("22", "21", "y", false));
    QCOMPARE(model->GetDirPath("20"), QString("/orphan.txt"));
    QCOMPARE(model->GetDirPath("22"), QString("/X/y"));
    QVERIFY(hasPath("/X/y"));
}

// Adding id 3 again returns 1 and replaces the record held by id, but the path index keeps the
// first record. The root's child list gains a second "3", so it reads 1, 3, 10, 16, 3.
void TestDataModel::addExistingIdReplacesRecordKeepsPathEntry()
{
    _FileInfo changed = record("3", "0", "a.txt", false);
    changed.sha1 = "new-sha";
    QCOMPARE(model->AddFileInfo("3", "0", changed), 1);

    _FileInfo byId, byPath;
    QVERIFY(model->GetFileInfo("3", byId));
    QCOMPARE(byId.sha1, QString("new-sha"));
    QVERIFY(model->GetFileInfoFromServerPath("/a.txt", byPath));
    QCOMPARE(byPath.sha1, QString("sha-3"));  // the first record under a path wins
    QCOMPARE(children("0"), ids({"1", "3", "10", "16", "3"}));
}

// A rename rebuilds the path of every descendant, drops the old paths, and returns 0 for an id the
// model does not hold.
void TestDataModel::renameRebuildsDescendantPaths()
{
    QCOMPARE(model->ReNameFile("1", "Top2"), 1);
    QCOMPARE(model->GetDirPath("5"), QString("/Top2/Sub/Deep/f.txt"));
    QVERIFY(hasPath("/Top2/Sub/Deep/f.txt"));
    QVERIFY(hasPath("/Top2"));
    QVERIFY(!hasPath("/Top/Sub"));
    QVERIFY(!hasPath("/Top"));
    QVERIFY(hasPath("/A/B/c/d.txt"));  // the rest of the index is rebuilt too

    QCOMPARE(model->ReNameFile("999", "x"), 0);
}

// The arguments are the id, the old parent, the new parent and the new record. The id leaves 10's
// list and is appended to the root's list, while the moved folder's own children stay in place.
void TestDataModel::moveFolderToTheRoot()
{
    _FileInfo moved = record("11", "0", "B", true);
    QCOMPARE(model->MoveFileInfo("11", "10", "0", moved), 1);

    QCOMPARE(children("10"), ids({"12"}));
    QCOMPARE(children("0"), ids({"1", "3", "10", "16", "11"}));
    QCOMPARE(children("11"), ids({"13", "15"}));  // its own list is untouched

    _FileInfo info;
    QVERIFY(model->GetFileInfo("11", info));
    QCOMPARE(info.pid, QString("0"));
    QVERIFY(model->GetFileInfoFromServerPath("/B", info));
    QCOMPARE(info.pid, QString("0"));
    QVERIFY(!hasPath("/A/B"));
    QVERIFY(!hasPath("/A/B/c"));
    QVERIFY(!hasPath("/A/B/e.txt"));
    QVERIFY(hasPath("/A/Bx"));
    QVERIFY(hasPath("/A"));

    // The moved sub-tree keeps path entries, under the new place.
    const QList<QPair<QString, QString>> rekeyed = {{"/B/c", "13"}, {"/B/c/d.txt", "14"}, {"/B/e.txt", "15"}};
    for (const auto& [path, id] : rekeyed) {
        QString found;
        QVERIFY2(model->GetIDFromPath(path, found), qPrintable(path));
        QCOMPARE(found, id);
        QCOMPARE(model->GetDirPath(id), path);
    }
}

// A move of an id the model does not hold still returns 1, but it touches neither the child lists
// nor the index.
void TestDataModel::moveOfUnknownIdChangesNothing()
{
    QCOMPARE(model->MoveFileInfo("999", "10", "0", record("999", "0", "ghost", true)), 1);
    QCOMPARE(children("0"), ids({"1", "3", "10", "16"}));
    QVERIFY(!hasPath("/ghost"));
}

// Erasing folder 10 from the root removes the records, paths and child lists of all of 10 through
// 15. /Ax, whose name starts like /A, must survive, as must the unrelated /Top branch.
void TestDataModel::eraseFolderRemovesTheWholeSubtree()
{
    QCOMPARE(model->EraseFileInfo("10", "0"), 1);

    _FileInfo info;
    for (const char* gone : {"10", "11", "12", "13", "14", "15"})
        QVERIFY2(!model->GetFileInfo(gone, info), gone);
    for (const char* path : {"/A", "/A/B", "/A/Bx", "/A/B/c", "/A/B/c/d.txt", "/A/B/e.txt"})
        QVERIFY2(!hasPath(path), path);
    std::vector<QString> list;
    for (const char* dir : {"10", "11", "13"})
        QVERIFY2(!model->GetDirFiles(dir, list), dir);

    QCOMPARE(children("0"), ids({"1", "3", "16"}));
    QVERIFY(hasPath("/Ax"));
    QVERIFY(hasPath("/Top/Sub/Deep/f.txt"));
    QVERIFY(model->GetFileInfo("5", info));
}

// Erasing a file drops it from its parent's list and from the index. An unknown id still returns 1
// and leaves the root's list as it was.
void TestDataModel::eraseFileAndUnknownId()
{
    QCOMPARE(model->EraseFileInfo("15", "11"), 1);
    _FileInfo info;
    QVERIFY(!model->GetFileInfo("15", info));
    QVERIFY(!hasPath("/A/B/e.txt"));
    QCOMPARE(children("11"), ids({"13"}));
    QVERIFY(hasPath("/A/B/c/d.txt"));

    QCOMPARE(model->EraseFileInfo("999", "0"), 1);
    QCOMPARE(children("0"), ids({"1", "3", "10", "16"}));
}

// Folder and file ids are the service's own: a file may carry the id of a folder ("0" too).
void TestDataModel::eraseFileKeepsTheFolderListOfTheSameId_data()
{
    // Row one adds a file with id "0" under folder 10; row two adds a file with id "11" under
    // folder 12. folderList is the child list expected under that id once the file is gone.
    QTest::addColumn<QString>("fileId");
    QTest::addColumn<QString>("pid");
    QTest::addColumn<std::vector<QString>>("folderList");
    QTest::newRow("id of the root") << "0" << "10" << ids({"1", "3", "10", "16"});
    QTest::newRow("id of folder B") << "11" << "12" << ids({"13", "15"});
}

// Adding the file replaces any record with the same id, and erasing it removes that record. The
// child list keyed by the same id must still be there unchanged.
void TestDataModel::eraseFileKeepsTheFolderListOfTheSameId()
{
    QFETCH(QString, fileId);
    QFETCH(QString, pid);
    QFETCH(std::vector<QString>, folderList);
    QCOMPARE(model->AddFileInfo(fileId, pid, record(fileId, pid, "clash.txt", false)), 1);
    QCOMPARE(model->EraseFileInfo(fileId, pid), 1);
    QCOMPARE(children(fileId), folderList);
    _FileInfo info;
    QVERIFY(!model->GetFileInfo(fileId, info));
}

// A name holding "/" would key the path of another item: "/A/B" must stay folder B in A.
void TestDataModel::namesWithSlashesStayOutOfTheIndex()
{
    // "05" sorts before B's "11", so a full rebuild meets the shadowing name first.
    model->AddFileInfo("05", "0", record("05", "0", "A/B", false));
    model->AddFileInfo("06", "0", record("06", "0", "x/y", true));
    model->AddFileInfo("07", "06", record("07", "06", "z", false));
    // The first pass checks the index built by the adds; ReNameFile then forces a full rebuild,
    // and the second pass checks that rebuilt index.
    for (int rebuilt = 0; rebuilt < 2; ++rebuilt) {
        QString id;
        QVERIFY(model->GetIDFromPath("/A/B", id));
        QCOMPARE(id, QString("11"));
        QVERIFY(!model->GetIDFromPath("/x/y", id));
        QVERIFY(!model->GetIDFromPath("/x/y/z", id));
        QCOMPARE(model->ReNameFile("3", "b.txt"), 1);  // rebuilds the whole index
    }
    // The records themselves keep their whole names.
    _FileInfo info;
    QVERIFY(model->GetFileInfo("05", info));
    QCOMPARE(info.name, QString("A/B"));
    // Record 06 is still appended to the root's list, so the slash only keeps a name out of the
    // path index.
    QCOMPARE(children("0").back(), QString("06"));
}

void TestDataModel::indexHoldsNoPathDeeperThanTheBound()
{
    // A chain of folders two levels deeper than the listing walks, each holding a file.
    const int levels = kMaxFolderDepth + 2;
    QString parent = "0";
    QStringList paths;
    QString path;
    // Folder d<level> is named "n" and holds file "f<id>" named "f"; paths[level - 1] is the path
    // of d<level>, so paths[0] is "/n" and paths[1] is "/n/n".
    for (int level = 1; level <= levels; ++level) {
        const QString id = QString("d%1").arg(level);
        model->AddFileInfo(id, parent, record(id, parent, "n", true));
        model->AddFileInfo("f" + id, id, record("f" + id, id, "f", false));
        path += "/n";
        paths << path;
        parent = id;
    }
    // paths[kMaxFolderDepth] has kMaxFolderDepth + 1 names, so both folder d(kMaxFolderDepth + 1)
    // and the file under d(kMaxFolderDepth) are indexed. The file under d(kMaxFolderDepth + 1)
    // would have one name too many, and so would folder d(kMaxFolderDepth + 2); neither is
    // indexed. The check runs twice, before and after a full rebuild.
    for (int rebuilt = 0; rebuilt < 2; ++rebuilt) {
        QString id;
        // Folders and files down to kMaxFolderDepth + 1 names are indexed, nothing below.
        QVERIFY(model->GetIDFromPath(paths[kMaxFolderDepth], id));
        QCOMPARE(id, QString("d%1").arg(kMaxFolderDepth + 1));
        QVERIFY(model->GetIDFromPath(paths[kMaxFolderDepth - 1] + "/f", id));
        QVERIFY(!model->GetIDFromPath(paths[kMaxFolderDepth] + "/f", id));
        QVERIFY(!model->GetIDFromPath(paths[kMaxFolderDepth + 1], id));
        QCOMPARE(model->ReNameFile("3", "b.txt"), 1);
    }
    // The display path of the deepest folder shows its last kMaxFolderDepth + 1 names.
    QCOMPARE(model->GetDirPath(QString("d%1").arg(levels)), paths[kMaxFolderDepth]);
}

// Parent ids that go round in a circle must not hang any walk of the model.
void TestDataModel::loopingParentsEnd()
{
    // 30 and 31 name each other as parent, so no walk up from 32 reaches the root. Only the file
    // name at the end of its path is checked.
    model->AddFileInfo("30", "31", record("30", "31", "P", true));
    model->AddFileInfo("31", "30", record("31", "30", "Q", true));
    model->AddFileInfo("32", "30", record("32", "30", "inside.txt", false));
    QVERIFY(model->GetDirPath("32").endsWith("/inside.txt"));
    QCOMPARE(model->ReNameFile("3", "b.txt"), 1);  // a full rebuild walks the loop too
    QVERIFY(hasPath("/b.txt"));
    _FileInfo p = record("30", "31", "P", true);
    QVERIFY(model->GetFileServerPath(p).endsWith("\\P"));
    // Erasing 30 must also remove 31 and 32, which both sit below it in the loop.
    QCOMPARE(model->EraseFileInfo("30", "31"), 1);
    _FileInfo info;
    QVERIFY(!model->GetFileInfo("31", info));
    QVERIFY(!model->GetFileInfo("32", info));
}

// Only folders come back, each keyed by its own id. std::map orders the QString keys as text,
// which is why "10" comes before "2".
void TestDataModel::foldersTreeHoldsOnlyFolders()
{
    std::map<QString, _FileInfo> dirs;
    model->GetServerDirsTree(dirs);
    QStringList found;
    for (const auto& [id, info] : dirs) {
        QVERIFY(info.isDir);
        QCOMPARE(info.id, id);
        found << id;
    }
    QCOMPARE(found, QStringList({"1", "10", "11", "12", "13", "16", "2", "4"}));
}

// InsertDirIDtoStack(id, from) drops whatever followed "from" on the stack and pushes id after it.
// GetNextDirFromStack gives the id that follows its argument, or an empty string when the argument
// is last or not on the stack.
void TestDataModel::navigationStack()
{
    model->InsertDirIDtoStack("a", "");
    model->InsertDirIDtoStack("b", "a");
    QString a = "a", b = "b", c = "c";
    QCOMPARE(model->GetNextDirFromStack(a), QString("b"));

    model->InsertDirIDtoStack("c", "a");  // stack a, b entered from a: a, c
    QCOMPARE(model->GetNextDirFromStack(a), QString("c"));
    QCOMPARE(model->GetNextDirFromStack(c), QString());
    QCOMPARE(model->GetNextDirFromStack(b), QString());

    // The unknown origin leaves the stack a, c, so d is appended after c.
    model->InsertDirIDtoStack("d", "unknown");  // from a folder not on the stack: appended
    QCOMPARE(model->GetNextDirFromStack(c), QString("d"));
    model->CleadDirIDStack();
    QCOMPARE(model->GetNextDirFromStack(a), QString());
}

RZ_TEST_MAIN(TestDataModel)
#include "test_datamodel.moc"
