// Writes the seed inputs of the answer-reader fuzz target: each reader run against the stand-in
// (a seeded disk, bin, hot files and microblog account) with its answers recorded, and the
// hostile answers of the service tests given to every reader.
//   rezmo-fuzz-corpus <folder>   (the repository's fuzz/corpus/answers)
#include "FuzzAnswers.h"
#include "FuzzReaders.h"
#include "RZAnswerSource.h"
#include "RZAppStausInfoMgr.h"
#include "RZHttpMgr.h"
#include "SignedIn.h"
#include "TestService.h"

#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// The stand-in's clock and identifiers are fixed, so that a run writes the seeds it found.
constexpr int64_t kRecordedClock = 1797522240;  // 2026-12-17 15:44:00 UTC
constexpr uint64_t kRecordedSeed = 0x52655a6d6f;

// The storage's address as the seeds give it: the stand-in listens on a free port of the run.
constexpr char kRecordedStorageUrl[] = "http://127.0.0.1:8080";

class RecordingSource : public RZAnswerSource {
public:
    explicit RecordingSource(std::string storageUrl) : storageUrl(std::move(storageUrl)) {}

    const std::string* Fetch(RZRequest& request, const std::string& url, RZRequest::Method method,
                             long& status) override
    {
        const std::string* body = Network().Fetch(request, url, method, status);
        if (body)
            answers.push_back(WithRecordedPort(*body));
        return body;
    }
    std::vector<std::string> answers;

private:
    std::string WithRecordedPort(std::string body) const
    {
        for (size_t at = body.find(storageUrl); at != std::string::npos;
             at = body.find(storageUrl, at + sizeof kRecordedStorageUrl - 1))
            body.replace(at, storageUrl.size(), kRecordedStorageUrl);
        return body;
    }

    std::string storageUrl;
};

bool WriteInput(const QString& path, char letter, const std::vector<std::string>& answers)
{
    std::string input(1, letter);
    for (size_t i = 0; i < answers.size(); ++i) {
        if (i)
            input.push_back(rzfuzz::kAnswerSeparator);
        input += answers[i];
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(input.data(), qint64(input.size())) == qint64(input.size());
}

// The hostile bodies of the service tests, small enough for a seed.
std::vector<std::pair<const char*, std::string>> HostileAnswers()
{
    return {
        {"nested", std::string(200, '[') + std::string(200, ']')},
        {"trailing", R"({"err_code":0,"data":{"used":"7","total":"9"}} trailing)"},
        {"binary", std::string("\x00\xff\xfe{\x01", 5)},
        {"html", "<html><body>502 Bad Gateway</body></html>"},
        {"types", R"({"err_code":"0","data":[{"id":{},"name":7,"sha1":[],"length":-1,"list":"x"}]})"},
        {"huge", R"({"err_code":18446744073709551616,"data":{"used":"99999999999999999999999","total":1e400}})"},
        {"expired", R"({"err_code":702})"},
        {"names", R"({"err_code":0,"data":{"list":[{"id":"5","pid":"0","name":"a/b","sha1":""},)"
                  R"({"id":"0","dir_id":"5","name":"\u202egnp.exe","sha1":"ab","length":"1"}]}})"},
    };
}

// A folder with a sub-folder and files, a file, and a file and a folder in the recycle bin,
// under names of their own for reader n.
rzfuzz::ReaderIds SeedDisk(rzdev::DevServer& server, const std::string& uid, int n)
{
    const std::string tag = std::to_string(n);
    rzfuzz::ReaderIds ids;
    ids.ownerUid = QString::fromStdString(uid);
    const std::string docs = server.addFolder(uid, "0", "文档" + tag);
    const std::string deep = server.addFolder(uid, docs, "deeper");
    server.addFile(uid, deep, "photo.jpg", "jpeg", 1700000100);
    ids.folderId = QString::fromStdString(docs);
    ids.fileId = QString::fromStdString(server.addFile(uid, docs, "报告.txt", "some text", 1700000000));
    RZHttpMgr* http = RZHttpMgr::InitInstance();
    ids.binnedFileId = QString::fromStdString(server.addFile(uid, "0", "old" + tag + ".txt", "old"));
    http->DeleteFileFromServer(ids.binnedFileId);
    ids.binnedFolderId = QString::fromStdString(server.addFolder(uid, "0", "old" + tag));
    http->DeleteDir(ids.binnedFolderId);
    return ids;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rezmo-fuzz-corpus <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    rzdev::DevServer::makeRepeatable(kRecordedClock, kRecordedSeed);
    TestService service;
    if (!service.isValid() || SignedIn::signIn(service, AccountType_Brixo) != 0) {
        std::fprintf(stderr, "stand-in: %s\n", qPrintable(service.error()));
        return 1;
    }
    const std::string uid = RZHttpMgr::InitInstance()->GetUID();
    const std::string category = service->addHotCategory("0", "音乐");
    service->addHotCategory(category, "流行");
    service->addHotFile(category, uid, "song.mp3", "mp3", 3);

    int count = 0;
    const rzfuzz::Reader* readers = rzfuzz::Readers(count);
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const rzfuzz::Reader& reader = readers[i];
        // Each reader finds the disk as it was: the one before may have moved or deleted it.
        const rzfuzz::ReaderIds ids = SeedDisk(service.server(), uid, i);
        RecordingSource recorder(service->storageBaseUrl());
        RZAnswerSource::Replace(&recorder);
        reader.run(ids);
        RZAnswerSource::Replace(nullptr);
        const QString base = folder + "/" + reader.name;
        written += WriteInput(base + "-standin", reader.letter, recorder.answers);
        for (const auto& [name, body] : HostileAnswers())
            written += WriteInput(base + "-" + name, reader.letter, {body});
    }
    std::printf("%d inputs in %s\n", written, qPrintable(folder));
    return 0;
}
