// rz-bench-net: the network measurements, one per run.
//   serve DIR [FOLDERS [FILE_BYTES]]  the stand-in for the others (see Serve.h)
//   download-url FID                  prints the storage address of a file
//   upload-form FILE                  prints the storage address and the signed form, one
//                                     "name=value" a line, as the client would send them
//   download URL FOLDER               the client's storage download into FOLDER
//   upload FILE                       the client's storage upload (signed, not confirmed)
//   tree client|bare TOKEN            the whole folder tree: the client's load, or the bare loop
// Every command but serve reads the stand-in from REZMO_SERVICE_CONFIG.
#include "BareListing.h"
#include "BenchSupport.h"
#include "CRZDataMgr.h"
#include "RZHttpMgr.h"
#include "RZServiceConfig.h"
#include "Serve.h"

#include <QCoreApplication>
#include <QFile>
#include <cstring>
#include <iostream>

namespace {

const char kUsage[] = "rz-bench-net serve DIR [FOLDERS [FILE_BYTES]] | download-url FID | upload-form FILE"
                      " | download URL FOLDER | upload FILE | tree client|bare TOKEN";
// The status the storage is asked to answer with on a stored upload, through the
// success_action_status field that SignedForm adds. Upload counts only this status as success.
const int kStorageStored = 201;

// Signs in as the test account, then asks UpLoadSign for the form fields of the file. It returns
// false on a failed sign-in or on any nonzero result from UpLoadSign, and the fields may then be
// partly filled.
bool SignedForm(const QString& file, std::map<QString, QString>& fields)
{
    QString path = file;
    if (!bench::SignIn() || RZHttpMgr::InitInstance()->UpLoadSign(path, fields) != 0)
        return false;
    // std::map::emplace leaves a success_action_status that UpLoadSign already put in the map as
    // it is.
    fields.emplace(QStringLiteral("success_action_status"), QString::number(kStorageStored));
    return true;
}

// Prints the address that GetFileS3Url gives for the id. It returns exit code 1, with nothing on
// stdout, when sign-in fails or the call returns nonzero.
int DownloadUrl(const QString& fid)
{
    QString url;
    if (!bench::SignIn() || RZHttpMgr::InitInstance()->GetFileS3Url(fid, url) != 0)
        return 1;
    std::cout << url.toStdString() << "\n";
    return 0;
}

int UploadForm(const QString& file)
{
    std::map<QString, QString> fields;
    if (!SignedForm(file, fields))
        return 1;
    // The address comes first on a line of its own, and the loop below prints it again as
    // "post_url=...". If the key is missing, operator[] inserts an empty value, so the first line
    // is blank.
    std::cout << fields[QStringLiteral("post_url")].toStdString() << "\n";
    for (const auto& [name, value] : fields)
        std::cout << name.toStdString() << "=" << value.toStdString() << "\n";
    return 0;
}

// Only the GetFileWithCurl call is timed, not the sign-in. The file is written as "bench.bin" in
// the folder.
int Download(QString url, const QString& folder)
{
    if (!bench::SignIn())
        return 1;
    QString target = folder;
    int status = 0;
    const double seconds =
        bench::Seconds([&] { status = RZHttpMgr::InitInstance()->GetFileWithCurl(url, target, "bench.bin", ""); });
    // This removal runs before the status check, so it also happens on a failed download. It
    // removes whatever path target holds after the call.
    QFile::remove(target);
    // Only 200 counts as a download. A failure reports no time and exits 1.
    if (status != 200) {
        std::cerr << "download failed: " << status << "\n";
        return 1;
    }
    bench::Report(seconds);
    return 0;
}

// Signing the form happens outside the timed part, so the time covers the POST alone. Success is
// the 201 that SignedForm asked the storage for.
int Upload(const QString& file)
{
    std::map<QString, QString> fields;
    if (!SignedForm(file, fields))
        return 1;
    const QString postUrl = fields[QStringLiteral("post_url")];
    int status = 0;
    const double seconds =
        bench::Seconds([&] { status = RZHttpMgr::InitInstance()->CurlPostFileToS3(postUrl, fields, file, ""); });
    if (status != kStorageStored) {
        std::cerr << "upload failed: " << status << "\n";
        return 1;
    }
    bench::Report(seconds);
    return 0;
}

// The client mode signs in and times LoadServerFileMap, which must return 1, then counts the
// folders through GetServerDirsTree. The bare mode skips sign-in and uses the token given on the
// command line (the one serve prints). Either way, a count of zero or less exits 1.
int Tree(bool client, const std::string& token)
{
    long entries = 0;
    double seconds = 0;
    if (client) {
        if (!bench::SignIn())
            return 1;
        CRZDataMgr* model = CRZDataMgr::InitInstance();
        int loaded = 0;
        seconds = bench::Seconds([&] { loaded = model->LoadServerFileMap(); });
        if (loaded != 1)
            return 1;
        std::map<QString, FileInfo> folders;
        model->GetServerDirsTree(folders);
        entries = long(folders.size());
        // This goes to stdout ahead of the result, so the "result:" line that Report prints stays
        // last.
        std::cout << "in flight: " << RZHttpMgr::kListingsInFlight << "\n";
    } else {
        const RZServiceConfig config = RZServiceConfig::Load();
        bench::BareListingTarget target;
        // The address is plain http on the configured API host, with the directory listing call in
        // the query.
        target.url = "http://" + config.apiHost.toStdString() + "/index.php?m=dir&a=getlist";
        for (const QString& entry : config.connectTo)
            target.connectTo.push_back(entry.toStdString());
        target.token = token;
        seconds = bench::Seconds([&] { entries = bench::BareListTree(target); });
    }
    if (entries <= 0)
        return 1;
    // The count goes to stderr, so stdout still ends with the result line.
    std::cerr << "folders: " << entries << "\n";
    bench::Report(seconds);
    return 0;
}

}  // namespace

// Each command needs an exact number of arguments after the program name. Anything else prints the
// usage text and exits 2. For serve, a missing or non-numeric FOLDERS or FILE_BYTES gives 0. For
// example, "serve /tmp/d 1000" gives folders 1000 and fileBytes 0.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == "serve" && args.size() >= 2) {
        bench::ServeOptions options;
        options.dir = args[1].toStdString();
        options.folders = args.value(2, "0").toInt();
        options.fileBytes = args.value(3, "0").toLongLong();
        return bench::Serve(options);
    }
    if (command == "download-url" && args.size() == 2)
        return DownloadUrl(args[1]);
    if (command == "upload-form" && args.size() == 2)
        return UploadForm(args[1]);
    if (command == "download" && args.size() == 3)
        return Download(args[1], args[2]);
    if (command == "upload" && args.size() == 2)
        return Upload(args[1]);
    // The second word must be "client" or "bare"; any other word falls through to the usage text.
    if (command == "tree" && args.size() == 3 && (args[1] == "client" || args[1] == "bare"))
        return Tree(args[1] == "client", args[2].toStdString());
    return bench::Usage(kUsage);
}
