// Storage upload: the signed form, the multipart POST of the file to the storage, and the
// confirmation that registers the stored file in its folder.
#include "RZHttpMgr.h"

#include "CTaskDispModel.h"
#include "RZApiCall.h"
#include "RZFileSource.h"
#include "RZHelpers.h"
#include "RZJson.h"
#include "RZRequest.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"


using rzjson::Member;

namespace {
const long kUploadBufferBytes = 2 * 1024 * 1024;  // libcurl's largest upload buffer

// Adapts libcurl's transfer-info signature to GetUploadProcess, which takes doubles;
// RZRequest::Progress calls it only while the request is not abandoned, and a non-zero return
// makes libcurl abort the upload.
int UploadProgress(void* key, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    return RZHttpMgr::GetUploadProcess(key, double(dltotal), double(dlnow), double(ultotal), double(ulnow));
}
}  // namespace

int RZHttpMgr::UpLoadSign(QString& localPath, std::map<QString, QString>& fields)
{
    RZApiCall call = ApiCall("/?m=file&a=upload_sign", DoesNotRenew);
    const int result = call.Token().Text("file_name", LastComponent(localPath)).Send();
    if (result != rzresult::kOk)
        return result;
    const Json::Value& root = call.Root();
    if (!root.isObject())
        return rzresult::kOk;
    // Every member of the answer object becomes a form field; a value that is neither text nor an
    // integer is kept with an empty value, and emplace leaves any name already in fields
    // untouched.
    for (auto it = root.begin(); it != root.end(); ++it) {
        QString value;
        if (!rzjson::TextOrInt(*it, value))
            value.clear();
        fields.emplace(QString::fromUtf8(it.name().c_str()), value);
    }
    return rzresult::kOk;
}

// Runs two steps in order: the multipart POST to the storage, then, only when the storage answered
// with the stored status, the confirmation call; any other status or result code is returned
// unchanged.
int RZHttpMgr::UploadFileToS3(std::map<QString, QString> fields, QString dirId, QString& localPath, QString& fid,
                              QString& sha1, QString& size, QString& ltime, QString taskKey, QString* sentSha1)
{
    const auto field = [&fields](const char* name) {
        const auto it = fields.find(QLatin1String(name));
        return it == fields.end() ? QString() : it->second;
    };
    const QString postUrl = field("post_url");
    // Asks the storage to answer a stored upload with kStorageStored, the one status treated as
    // success below; emplace keeps a value the sign answer already gave.
    fields.emplace(QStringLiteral("success_action_status"), QString::number(rzresult::kStorageStored));
    const QString uploadKey = field("key");

    const int stored = CurlPostFileToS3(postUrl, fields, localPath, taskKey, sentSha1);
    if (stored != rzresult::kStorageStored)
        return stored;
    const QString confirmUrl = QString::fromStdString(ApiUrl("//?m=file&a=upload_back"));
    return CurlCheckFileToS3(confirmUrl, dirId, localPath, uploadKey, fid, sha1, size, ltime);
}

int RZHttpMgr::CurlPostFileToS3(QString postUrl, std::map<QString, QString> fields, QString localPath,
                                QString taskKey, QString* sentSha1)
{
    // Cleared first so every early return leaves no hash; it is filled only after a transfer
    // libcurl completed, whatever status the storage gave.
    if (sentSha1)
        sentSha1->clear();
    RZRequest request(RZServiceConfig::Current());
    if (!request.IsValid())
        return rzresult::kNoAnswer;
    // Fields go out in std::map order, sorted by name.
    for (const auto& [name, value] : fields)
        request.AddField(name.toLocal8Bit().toStdString(), value.toLocal8Bit().toStdString());
    // The file part goes last, read from disk in libcurl's chunks while sending and hashed on the
    // way; lives until the transfer has ended.
    RZFileSource source(localPath);
    if (!source.IsOpen())
        return rzresult::kNoAnswer;
    request.AddStreamField("file", LastComponent(localPath).toUtf8().toStdString(), source.Size(),
                           &RZFileSource::Read, &RZFileSource::Seek, &source);

    // The progress key is the task key, or the local path when there is none; it lives on this
    // stack frame, which outlasts Perform.
    QString progressKey = taskKey.isEmpty() ? localPath : taskKey;
    request.RestrictToHttp();
    request.EnableTrace();
    request.SetProgress(&UploadProgress, &progressKey);
    request.SetLongTimeout();
    request.SetProxy(UserProxy());
    request.SetUploadBufferSize(kUploadBufferBytes);
    // A transport failure, including an abort by the progress callback, reads as no answer.
    if (request.Perform(postUrl.toUtf8().toStdString()) != CURLE_OK)
        return rzresult::kNoAnswer;
    const long status = request.Status();
    if (sentSha1)
        *sentSha1 = source.Sha1();
    // Status gives -1 when no HTTP answer arrived; any real status, e.g. 403, goes back for the
    // caller to compare.
    return status < 0 ? rzresult::kNoAnswer : int(status);
}

int RZHttpMgr::GetUploadProcess(void* key, double dltotal, double dlnow, double ultotal, double ulnow)
{
    Q_UNUSED(dltotal);
    Q_UNUSED(dlnow);
    const QString& taskKey = *static_cast<const QString*>(key);
    // A zero total is skipped, both before libcurl knows the size and to avoid dividing by it;
    // e.g. 5 MiB of 20 MiB sent reports 0.25 with "20971520" as the total.
    if (ultotal != 0) {
        CTaskDispModel::Instance()->UpdateUploadItemProcess(taskKey, float(ulnow / ultotal),
                                                            QString::number(qint64(ultotal)));
    }
    RZHttpMgr* self = InitInstance();
    // Returning 1 when TakeStopRequest answers true for this key makes libcurl abort the transfer.
    return self->TakeStopRequest(self->uploadStopKeys, taskKey) ? 1 : 0;
}

int RZHttpMgr::CurlCheckFileToS3(QString url, QString dirId, QString& name, QString uploadKey, QString& fid,
                                 QString& sha1, QString& size, QString& ltime)
{
    RZApiCall call = CallTo(url.toUtf8().toStdString(), Renews);
    const int result = call.Token()
                           .Text("dir_id", dirId)
                           .Text("file_name", LastComponent(name))
                           .Text("key", uploadKey)
                           .Text("fover", QStringLiteral("rename"))
                           .LongTimeout()
                           .Send();
    if (result != rzresult::kOk)
        return result;
    const Json::Value& data = call.Data();
    fid = rzjson::Text(Member(data, "fid"));
    sha1 = rzjson::Text(Member(data, "sha1"));
    // name goes in as the local path and comes back as the name the service stored; size and ltime
    // become decimal text, "0" when the answer holds no integer there.
    name = rzjson::Text(Member(data, "name"));
    size = QString::number(rzjson::Int(Member(data, "size")));
    ltime = QString::number(rzjson::Int(Member(data, "ltime")));
    return rzresult::kOk;
}
