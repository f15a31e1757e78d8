// Storage download: the address of a file, then a GET streamed into a temporary file in the
// target folder. Only a complete transfer reports 200; every other outcome removes the file.
#include "RZHttpMgr.h"

#include "CTaskDispModel.h"
#include "RZApiCall.h"
#include "RZFileSink.h"
#include "RZJson.h"
#include "RZRequest.h"
#include "RZResultCodes.h"
#include "RZServiceConfig.h"

using rzjson::Member;

namespace {
// Passed to SetDownloadBufferSize so that each write callback can take up to 512 KiB.
const long kDownloadBufferBytes = 512 * 1024;
const double kBytesPerKilo = 1024.0;
const double kBytesPerMega = 1024.0 * 1024.0;

int DownloadProgress(void* context, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    // A non-zero return from this libcurl progress callback aborts the transfer.
    return RZHttpMgr::GetDownloadProcess(context, double(dltotal), double(dlnow), double(ultotal), double(ulnow));
}

// The call is taken by value, so each caller hands over a fresh request. "uid" is added only for
// another user's shared file, url is set only when err_code is 0, and renewed reports whether this
// call renewed the token.
int AddressRequest(RZApiCall call, const QString* ownerUid, const QString& fid, QString& url, bool* renewed)
{
    call.Token();
    if (ownerUid)
        call.Local8("uid", *ownerUid);
    const int result = call.Local8("fid", fid).Send();
    if (result == rzresult::kOk)
        url = rzjson::Local8(Member(call.Data(), "s3_url"));
    if (renewed)
        *renewed = call.Renewed();
    return result;
}

// "5M", "2.86102M", "1024K", "1.5K": single precision, at most six significant digits.
QString DownloadSizeText(double total)
{
    // The test is strict, so exactly 1048576 bytes gives "1024K". 3000000 bytes gives
    // 2.861022949..., which is rounded through float and printed as "2.86102M".
    if (total > kBytesPerMega)
        return QString::number(double(float(total / kBytesPerMega)), 'g', 6) + QLatin1Char('M');
    return QString::number(double(float(total / kBytesPerKilo)), 'g', 6) + QLatin1Char('K');
}
}  // namespace

int RZHttpMgr::GetFileS3Url(const QString& fid, QString& url, bool* renewed)
{
    return AddressRequest(ApiCall("/?m=file&a=get_file_info", Renews), nullptr, fid, url, renewed);
}

int RZHttpMgr::GetShareFileS3Url(const QString& fid, const QString& uid, QString& url, bool* renewed)
{
    return AddressRequest(ApiCall("/?m=file&a=get_file_info_anon", Renews), &uid, fid, url, renewed);
}

size_t RZHttpMgr::writefunc(void* data, size_t size, size_t count, void* context)
{
    RZFileSink* sink = static_cast<RZFileSink*>(context);
    // Anything but the item count makes libcurl abort the transfer.
    return sink->Write(static_cast<const char*>(data), size * count) ? count : 0;
}

int RZHttpMgr::GetDownloadProcess(void* context, double dltotal, double dlnow, double ultotal, double ulnow)
{
    Q_UNUSED(ultotal);
    Q_UNUSED(ulnow);
    const DownLoadFileData* file = static_cast<const DownLoadFileData*>(context);
    // The same key names the row in the display model and the stop request checked below.
    const QString& key = file->taskKey.isEmpty() ? file->name : file->taskKey;
    // An unknown total comes as 0 and is skipped, which avoids dividing by zero.
    if (dltotal != 0)
        CTaskDispModel::Instance()->UpdateDownLoadItemProcess(key, float(dlnow / dltotal), DownloadSizeText(dltotal));
    RZHttpMgr* self = InitInstance();
    // A pending stop for this key returns 1, which aborts Perform, so the temporary file is
    // discarded below.
    return self->TakeStopRequest(self->downloadStopKeys, key) ? 1 : 0;
}

int RZHttpMgr::GetFileWithCurl(QString& url, QString& dir, QString name, QString taskKey)
{
    RZRequest request(RZServiceConfig::Current());
    if (!request.IsValid())
        return rzresult::kNoAnswer;
    RZFileSink sink(dir);
    DownLoadFileData progress;
    progress.name = name;
    progress.tempPath = sink.Path();
    progress.taskKey = taskKey;

    request.RestrictToHttp();
    request.EnableTrace();
    request.SetWriter(&RZHttpMgr::writefunc, &sink);
    request.SetProgress(&DownloadProgress, &progress);
    request.SetLongTimeout();
    request.SetProxy(UserProxy());
    request.SetDownloadBufferSize(kDownloadBufferBytes);
    const CURLcode code = request.Perform(url.toLocal8Bit().toStdString(), RZRequest::Get);
    sink.Close();
    // dir is in-out: afterwards it holds the temporary file's path, not the folder.
    dir = sink.Path();

    int result = rzresult::kDownloadFailed;
    if (code == CURLE_OK) {
        result = int(request.Status());
        curl_off_t expected = -1;
        // expected stays -1 when the server sent no length. With a length of 1000 and 900 bytes
        // written, a 200 becomes kDownloadFailed.
        curl_easy_getinfo(request.Handle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        const bool complete = sink.Created() && (expected < 0 || curl_off_t(sink.Written()) == expected);
        // A 200 stands only for a whole file on disk: not an empty or short answer.
        if (result == rzresult::kHttpOk && !complete)
            result = rzresult::kDownloadFailed;
        if (result < 0)
            result = rzresult::kDownloadFailed;
    }
    // A status such as 404 is returned as it is, but its file is removed just like a failed
    // transfer.
    if (result != rzresult::kHttpOk)
        sink.Discard();
    return result;
}
