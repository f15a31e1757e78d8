// Demo content for a hands-on run: nested folders, files of several types, a filled recycle
// bin and two hot-file categories with sub-categories.
#include "ServerImpl.h"

namespace rzdev {

// The avatar image bytes that become the demo's photo file.
extern const unsigned char kAvatarJpeg[];
extern const size_t kAvatarJpegSize;

namespace {
constexpr const char* kDemoAccount = "demo@rezmo.test";
constexpr const char* kPublisherAccount = "hot@rezmo.test";
// Signs in only as the disk's own account: it has no microblog identity.
constexpr const char* kDiskOnlyAccount = "disk@rezmo.test";
// Six bytes give a 12-character hex password.
constexpr int kPasswordBytes = 6;
constexpr int kHotFilesPerSubCategory = 20;

// Each repeat is numbered, e.g. text("note", 2) gives "note 1\nnote 2\n", so repeat sets the size.
std::string text(const std::string& line, int repeat)
{
    std::string out;
    for (int i = 0; i < repeat; ++i)
        out += line + " " + std::to_string(i + 1) + "\n";
    return out;
}
}  // namespace

// Needs a started server, since every add call goes to the store that start() creates. Returns the
// demo account's uid, and writes the password only when a pointer is given.
std::string DevServer::seedDemo(std::string* password)
{
    const std::string pass = randomHex(kPasswordBytes);
    if (password)
        *password = pass;
    const std::string uid = addAccount(kDemoAccount, pass, {}, {MicroblogAccount, RezmoAccount}, "演示用户");
    const std::string jpeg(reinterpret_cast<const char*>(kAvatarJpeg), kAvatarJpegSize);

    const std::string docs = addFolder(uid, "0", "文档");
    const std::string work = addFolder(uid, docs, "工作");
    const std::string year = addFolder(uid, work, "2026");
    const std::string photos = addFolder(uid, "0", "照片");
    const std::string music = addFolder(uid, "0", "音乐");
    addFolder(uid, "0", "空文件夹");
    addFile(uid, "0", "readme.txt", text("Welcome to the Rezmo demo disk.", 3));
    addFile(uid, docs, "计划.doc", text("plan", 400));
    addFile(uid, docs, "report.pdf", text("%PDF-1.4 demo page", 2000));
    addFile(uid, work, "budget.xls", text("budget;line", 800));
    addFile(uid, year, "notes.txt", text("note", 50));
    addFile(uid, photos, "me.jpg", jpeg);
    addFile(uid, photos, "holiday.png", text("png-ish demo bytes", 300));
    // A 3 MiB file of one repeated byte gives the disk a large item.
    addFile(uid, music, "song.mp3", std::string(3u << 20, '\x55'));
    addFile(uid, "0", "archive.zip", text("PK demo archive", 5000));

    // A few things already thrown away.
    const std::string oldFolder = addFolder(uid, "0", "旧资料");
    addFile(uid, oldFolder, "old.txt", text("old", 10));
    // These ids are kept only so the files can be deleted below.
    const std::string draft = addFile(uid, docs, "draft.doc", text("draft", 100));
    const std::string tmp = addFile(uid, "0", "temp.log", text("log line", 1000));
    {
        // Deletions go to the store directly, under the same mutex the add calls take.
        std::lock_guard<std::mutex> lock(d->mutex);
        d->store->deleteFolder(uid, oldFolder);
        d->store->deleteFile(uid, draft);
        d->store->deleteFile(uid, tmp);
    }

    // Shares the demo password, so both accounts sign in with one secret.
    const std::string diskOnly = addAccount(kDiskOnlyAccount, pass, {}, {RezmoAccount}, "");
    addFile(diskOnly, "0", "only-on-disk.txt", text("A disk account cannot post to the microblog.", 3));

    // The publisher's password is random and never returned, so it only owns the hot files.
    const std::string publisher = addAccount(kPublisherAccount, randomHex(kPasswordBytes), {}, {RezmoAccount}, "热门");
    const std::vector<std::pair<std::string, std::vector<std::string>>> tree{
        {"学习资料", {"外语", "编程", "考试"}},
        {"软件工具", {"办公", "影音", "系统"}},
    };
    const char* types[] = {"pdf", "doc", "zip", "mp3", "txt", "exe", "xls", "jpg"};
    int n = 0;
    for (const auto& [top, subs] : tree) {
        const std::string topId = addHotCategory("0", top);
        for (const auto& sub : subs) {
            const std::string subId = addHotCategory(topId, sub);
            for (int i = 0; i < kHotFilesPerSubCategory; ++i, ++n) {
                // n runs 0 to 119 over six sub-categories of 20. Types cycle with n, so n = 9
                // gives doc. Each file is 7 lines larger than the last, and downloads are
                // (n*37)%1000, so n = 30 gives 110.
                const std::string name = sub + "-" + std::to_string(i + 1) + "." + types[n % 8];
                addHotFile(subId, publisher, name, text(name, 20 + n * 7), (n * 37) % 1000);
            }
        }
    }
    return uid;
}

}  // namespace rzdev
