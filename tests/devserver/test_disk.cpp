// The disk as the API changes it: unique names, the recycle bin, quota, listings (also a
// looping one), hot files with paging and sharing.
#include "CurlClient.h"
#include "TestService.h"
#include "rztest.h"

namespace {
// Plain HTTP; CurlClient connects this host to the server's HTTP port.
const std::string kApi = "http://api.rezmo.test";
const std::string kUid = rzdev::DevServer::DefaultUid;
}

// init gives every test slot a fresh service, client and token, and cleanup tears them down, so no
// disk state leaks between tests.
class TestDisk : public QObject {
    Q_OBJECT

    std::unique_ptr<TestService> service;
    std::unique_ptr<CurlClient> client;
    std::string token;

    // Prepends the token as the first form field unless first names another leading field; the
    // hot-file and category calls pass "cuid" and put the user id first themselves.
    Json::Value call(const std::string& query, std::vector<std::pair<std::string, std::string>> fields,
                     const std::string& first = "token")
    {
        if (first == "token")
            fields.insert(fields.begin(), {"token", token});
        return client->post(kApi + query, CurlForm{fields, {}, {}}).json();
    }
    // 0 means success, but also results from a reply that is not JSON, since the null value reads
    // as 0.
    int code(const std::string& query, std::vector<std::pair<std::string, std::string>> fields)
    {
        return call(query, std::move(fields))["err_code"].asInt();
    }

private slots:
    void init()
    {
        service = std::make_unique<TestService>();
        // The client is built only after the service proved valid, because it needs the server's
        // ports and CA file.
        QVERIFY2(service->isValid(), qPrintable(service->error()));
        client = std::make_unique<CurlClient>(service->server());
        token = (*service)->issueToken(kUid);
    }
    void cleanup()
    {
        // The client is released before the service it points at.
        client.reset();
        service.reset();
    }

    // Error 6 marks a name already taken in the target folder. A file moved into folder a as "b"
    // clashes with the folder b there, so files and folders share one set of names per folder.
    void namesAreUniquePerFolder()
    {
        const Json::Value made = call("/?m=dir&a=create_dir", {{"create_name", "a"}, {"parent_name", ""}, {"parent_id", "0"}});
        QCOMPARE(made["err_code"].asInt(), 0);
        const std::string a = made["data"]["dir_id"].asString();
        QVERIFY(!a.empty());
        QCOMPARE(code("/?m=dir&a=create_dir", {{"create_name", "a"}, {"parent_name", ""}, {"parent_id", "0"}}), 6);
        const std::string b = (*service)->addFolder(kUid, a, "b");
        const std::string f = (*service)->addFile(kUid, "0", "b", "x");  // a file may share a folder's name elsewhere
        QVERIFY(!b.empty() && !f.empty());
        // f sits in the root as "b" and b sits in a; renaming f to "b" while moving it into a
        // meets the folder.
        QCOMPARE(code("/index.php?m=file&a=move_file", {{"fid", f}, {"new_name", "b"}, {"to_dir_id", a}}), 6);
        QCOMPARE(code("/index.php?m=dir&a=move_dir", {{"dir_id", a}, {"new_name", "a"}, {"to_parent_id", b}}),
                 rzdev::errc::BadRequest);  // never into its own sub-tree
        QCOMPARE(code("/index.php?m=file&a=rename_file", {{"fid", f}, {"new_name", "../evil"}}), rzdev::errc::BadRequest);
        // A move with a new name both relocates and renames b, keeping its id.
        const Json::Value moved = call("/index.php?m=dir&a=move_dir", {{"dir_id", b}, {"new_name", "c"}, {"to_parent_id", "0"}});
        QCOMPARE(moved["data"]["dir_id"].asString(), b);
        QVERIFY((*service)->disk(kUid).folder("0", "c"));
    }

    // With setMoveGivesNewId, a moved folder or file answers with a new id and the old one
    // disappears; with setMoveIntoItselfAccepted, a folder may be moved into itself and the answer
    // is 0.
    void movesCanRenumberAndBeLax()
    {
        const std::string a = (*service)->addFolder(kUid, "0", "a");
        const std::string b = (*service)->addFolder(kUid, a, "b");
        const std::string f = (*service)->addFile(kUid, b, "f.txt", "x");
        const std::string g = (*service)->addFile(kUid, "0", "g.txt", "y");
        (*service)->setMoveGivesNewId(true);
        const Json::Value moved = call("/index.php?m=dir&a=move_dir", {{"dir_id", b}, {"new_name", "b"}, {"to_parent_id", "0"}});
        QCOMPARE(moved["err_code"].asInt(), 0);
        const std::string nb = moved["data"]["dir_id"].asString();
        QVERIFY(!nb.empty() && nb != b);
        const rzdev::DiskState disk = (*service)->disk(kUid);
        QVERIFY(disk.folder("0", "b") && disk.folder("0", "b")->id == nb);
        // f keeps its own id but now points at the new folder id.
        QCOMPARE(disk.fileById(f)->dirId, nb);  // its content moved with it
        // Listing by the new id still finds f, one entry.
        const Json::Value inner = call("/index.php?m=dir&a=getlist", {{"dir_id", nb}})["data"]["list"];
        QCOMPARE(inner.size(), 1u);
        const Json::Value movedFile = call("/index.php?m=file&a=move_file", {{"fid", g}, {"new_name", "g.txt"}, {"to_dir_id", a}});
        const std::string ng = movedFile["data"]["fid"].asString();
        QVERIFY(ng != g && (*service)->disk(kUid).fileById(ng) && !(*service)->disk(kUid).fileById(g));

        // Refused while the lax switch is off, accepted right after it is turned on.
        QCOMPARE(code("/index.php?m=dir&a=move_dir", {{"dir_id", a}, {"new_name", "a"}, {"to_parent_id", a}}),
                 rzdev::errc::BadRequest);
        (*service)->setMoveIntoItselfAccepted(true);
        QCOMPARE(code("/index.php?m=dir&a=move_dir", {{"dir_id", a}, {"new_name", "a"}, {"to_parent_id", a}}), 0);
    }

    // used counts file bytes: 300 inside docs plus 1000 at the root gives 1300. Deleted items go
    // to the recycle bin and stop counting, so used drops to 0 and comes back to 1000 when top.txt
    // is restored.
    void recycleBinAndQuota()
    {
        const std::string dir = (*service)->addFolder(kUid, "0", "docs");
        (*service)->addFile(kUid, dir, "inner.txt", std::string(300, 'i'));
        const std::string f = (*service)->addFile(kUid, "0", "top.txt", std::string(1000, 't'));
        QCOMPARE((*service)->disk(kUid).used, uint64_t(1300));

        QCOMPARE(code("/index.php?m=dir&a=delete_dir", {{"dir_id", dir}}), 0);
        QCOMPARE(code("/index.php?m=file&a=delete_file", {{"fid", f}}), 0);
        rzdev::DiskState disk = (*service)->disk(kUid);
        // Deleting docs takes inner.txt with it; the disk keeps no orphaned file.
        QVERIFY(disk.files.empty() && disk.folders.empty());
        QCOMPARE(disk.used, uint64_t(0));

        // One large page holds both entries, listed in deletion order: the folder first, then the
        // file.
        const Json::Value list = call("/?m=recycle&a=get_list", {{"page_size", "5000"}, {"page", "1"}});
        QCOMPARE(list["data"].size(), 2u);
        QCOMPARE(list["data"][0]["id"].asString(), dir);
        QCOMPARE(list["data"][0]["size"].asString(), std::string());  // folders have no size
        QCOMPARE(list["data"][1]["size"].asString(), std::string("1000"));

        // Restoring over a name that came back meanwhile is refused with 4.
        (*service)->addFolder(kUid, "0", "docs");
        QCOMPARE(code("/?m=recycle&a=restore_dir", {{"dir_id", dir}}), 4);
        QCOMPARE(code("/?m=recycle&a=restore_file", {{"fid", f}}), 0);
        disk = (*service)->disk(kUid);
        QVERIFY(disk.fileById(f));
        QCOMPARE(disk.used, uint64_t(1000));
        QCOMPARE(disk.recycle.size(), size_t(1));
        // The quota call reports used as a string, matching the disk state.
        QCOMPARE(call("/index.php?m=file&a=get_quota", {})["data"]["used"].asString(), std::string("1000"));

        QCOMPARE(code("/?m=recycle&a=delete_dir", {{"dir_id", dir}}), 0);
        // Deleting from the bin removes the entry, so a second delete finds nothing.
        QCOMPARE(code("/?m=recycle&a=delete_dir", {{"dir_id", dir}}), rzdev::errc::NotFound);
        (*service)->addFile(kUid, "0", "gone.txt", "g");
        // Puts a second item in the bin so truncate has something besides nothing to clear; its
        // answer is not checked.
        code("/index.php?m=file&a=delete_file", {{"fid", (*service)->disk(kUid).file("0", "gone.txt")->id}});
        QCOMPARE(code("/?m=recycle&a=truncate_recycle", {}), 0);
        QVERIFY((*service)->disk(kUid).recycle.empty());
    }

    // Restoring a deleted folder brings back its subfolder and file under their old ids, so the
    // file's dir_id still names the subfolder and its hash and 3-byte length survive.
    void restoredFolderComesBackWithItsContent()
    {
        const std::string dir = (*service)->addFolder(kUid, "0", "d");
        const std::string sub = (*service)->addFolder(kUid, dir, "s");
        const std::string f = (*service)->addFile(kUid, sub, "f.txt", "abc");
        QCOMPARE(code("/index.php?m=dir&a=delete_dir", {{"dir_id", dir}}), 0);
        QCOMPARE(code("/?m=recycle&a=restore_dir", {{"dir_id", dir}}), 0);
        const Json::Value list = call("/index.php?m=dir&a=getlist", {{"dir_id", sub}});
        QCOMPARE(list["data"]["list"].size(), 1u);
        QCOMPARE(list["data"]["list"][0]["id"].asString(), f);
        QCOMPARE(list["data"]["list"][0]["dir_id"].asString(), sub);
        QCOMPARE(list["data"]["list"][0]["sha1"].asString(), std::string("a9993e364706816aba3e25717850c26c9cd0d89d"));
        QCOMPARE(list["data"]["list"][0]["length"].asUInt64(), 3u);
    }

    // The root lists folder a (added first) before file f, and a folder carries an empty sha1.
    // addLoop makes b list its own ancestor a, so walking the tree from the root never reaches an
    // end.
    void listingKeepsOrderAndCanLoop()
    {
        const std::string a = (*service)->addFolder(kUid, "0", "a");
        const std::string f = (*service)->addFile(kUid, "0", "f", "1");
        const std::string b = (*service)->addFolder(kUid, a, "b");
        QVERIFY((*service)->addLoop(kUid, b, a));
        const Json::Value root = call("/index.php?m=dir&a=getlist", {{"dir_id", "0"}})["data"]["list"];
        QCOMPARE(root.size(), 2u);
        QCOMPARE(root[0]["id"].asString(), a);
        QCOMPARE(root[0]["sha1"].asString(), std::string());
        QCOMPARE(root[1]["id"].asString(), f);
        const Json::Value inner = call("/index.php?m=dir&a=getlist", {{"dir_id", b}})["data"]["list"];
        QCOMPARE(inner.size(), 1u);
        QCOMPARE(inner[0]["id"].asString(), a);  // b lists its own ancestor
        // An id that names no folder answers NotFound.
        QCOMPARE(code("/index.php?m=dir&a=getlist", {{"dir_id", "999999999"}}), rzdev::errc::NotFound);

        // Adding 10,000 folders through the service returns one id for each.
        const auto many = (*service)->addFolders(kUid, "0", 10'000, "n");
        QCOMPARE(many.size(), size_t(10'000));
    }

    // 120 files go into sub, which lies under top. Asking top for page 3 of size 50 still reports
    // all 120 and returns items 100 to 119, so a category's listing includes its subcategories'
    // files.
    void hotFilesPageByCategory()
    {
        const std::string owner = (*service)->addAccount("pub@rezmo.test", "pw");
        const std::string top = (*service)->addHotCategory("0", "top");
        const std::string sub = (*service)->addHotCategory(top, "sub");
        (*service)->addHotCategory("0", "other");
        for (int i = 0; i < 120; ++i)
            QVERIFY(!(*service)->addHotFile(sub, owner, "h" + std::to_string(i) + ".txt", "hot").empty());

        auto page = [&](const std::string& no, const std::string& cid) {
            // "cuid" as the leading field makes call skip the token; the user is named by id only.
            return call("/?m=file&a=hot", {{"cuid", kUid}, {"page_no", no}, {"page_size", "50"}, {"cid", cid}}, "cuid");
        };
        const Json::Value third = page("3", top);
        QCOMPARE(third["data"]["total"].asString(), std::string("120"));
        QCOMPARE(third["data"]["items"].size(), 20u);
        // Pages hold items 0-49, 50-99 and 100-119, so page 3 opens with h100.txt.
        QCOMPARE(third["data"]["items"][0]["name"].asString(), std::string("h100.txt"));
        QCOMPARE(third["data"]["items"][0]["vuid"].asString(), owner);
        // Size is the byte count of the content "hot", sent as a string.
        QCOMPARE(third["data"]["items"][0]["size"].asString(), std::string("3"));
        QCOMPARE(page("1", sub)["data"]["items"].size(), 50u);
        QCOMPARE(call("/?m=file&a=hot", {{"page_no", "1"}, {"page_size", "50"}, {"cid", top}})["err_code"].asInt(),
                 rzdev::errc::BadRequest);  // the user comes first, as "cuid"

        const Json::Value cats = call("/?m=cate&a=getList", {{"cuid", kUid}, {"pid", "0"}}, "cuid")["data"];
        // Two categories hang from the root, top and other; sub hangs only from top.
        QCOMPARE(cats.size(), 2u);
        QCOMPARE(call("/?m=cate&a=getList", {{"cuid", kUid}, {"pid", top}}, "cuid")["data"][0]["id"].asString(), sub);

        // Saving copies into the root; a second save meets the name and answers 4.
        const std::string hot = third["data"]["items"][0]["id"].asString();
        // This one uses the token, not cuid: saving acts on the caller's own disk.
        const Json::Value saved = call("/?m=file&a=save_file_to_my_box", {{"fid", hot}});
        QCOMPARE(saved["err_code"].asInt(), 0);
        QCOMPARE(saved["data"]["name"].asString(), std::string("h100.txt"));
        QCOMPARE(code("/?m=file&a=save_file_to_my_box", {{"fid", hot}}), 4);
        // Someone else's public file has an address through the anonymous request only.
        QCOMPARE(code("/?m=file&a=get_file_info", {{"fid", hot}}), rzdev::errc::NoDownload);
        // The anonymous lookup names the owner by uid; its s3_url is fetched with a plain GET and
        // must serve the stored content.
        const Json::Value anon = call("/?m=file&a=get_file_info_anon", {{"uid", owner}, {"fid", hot}});
        QCOMPARE(client->get(anon["data"]["s3_url"].asString()).body, std::string("hot"));
    }

    // Sharing a file twice returns the same link, and a fid without a link answers with no URL.
    // Mail shares are recorded in order; an address with CR LF in it is refused and leaves no
    // record, so two shares remain.
    void sharing()
    {
        const std::string f = (*service)->addFile(kUid, "0", "s.txt", "s");
        const Json::Value link = call("/?m=file&a=share_file", {{"fid", f}});
        QCOMPARE(link["err_code"].asInt(), 0);
        QVERIFY(!link["data"]["brixo_url"].asString().empty());
        QCOMPARE(call("/?m=file&a=share_file", {{"fid", f}})["data"]["brixo_url"], link["data"]["brixo_url"]);
        // A missing brixo_url reads as an empty string, so this also passes when the field is
        // absent.
        QCOMPARE(call("/?m=file&a=share_file", {{"fid", "1"}})["data"]["brixo_url"].asString(), std::string());

        QCOMPARE(code("/index.php?m=file&a=email_share_file", {{"fid", f}, {"to_email", "a@b.test"}}), 0);
        QCOMPARE(code("/index.php?m=file&a=email_share_file", {{"fid", f}, {"to_email", "c@d.test"}}), 0);
        QCOMPARE(code("/index.php?m=file&a=email_share_file", {{"fid", f}, {"to_email", "x@y.test\r\nBcc: z@z"}}),
                 rzdev::errc::BadRequest);
        const auto shares = (*service)->disk(kUid).emailShares;
        QCOMPARE(shares.size(), size_t(2));
        QCOMPARE(shares[1], std::make_pair(f, std::string("c@d.test")));
    }
};

RZ_TEST_MAIN(TestDisk)
#include "test_disk.moc"
