// The storage host: multipart uploads against a signed upload key, and downloads by ticket,
// both streamed so that memory stays flat whatever the file size.
#include "ServerImpl.h"

#include <cstdio>
#include <memory>

namespace rzdev {

namespace {
// Upper bound on the bytes read and written for each content-provider call of a download.
constexpr size_t kDownloadChunk = 256 * 1024;
// The only success_action_status value that gets a 201 with an XML body; any other value,
// including none, gets an empty 204.
constexpr const char* kUploadAccepted = "201";

Answer storageError(int status, const std::string& code)
{
    return Answer{status, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code + "</Code></Error>\n",
                  "application/xml"};
}
}  // namespace

Answer finishUpload(DevServer::Impl& s, Call& call, UploadSink& sink, bool bodyComplete)
{
    // Every refusal also deletes the blob that was already streamed to disk, so a rejected upload
    // leaves no file behind.
    auto refuse = [&](int status, const std::string& code) {
        std::remove(sink.blob.c_str());
        return storageError(status, code);
    };
    if (!bodyComplete)
        return refuse(400, "IncompleteBody");
    const auto& parts = call.log.parts;
    // The file part has to be the last part and has to carry a filename. Any earlier part with a
    // filename is refused, so the checked fields always arrive before the data.
    if (parts.empty() || parts.back().name != "file" || parts.back().filename.empty())
        return refuse(400, "MissingFile");  // the file goes last, after every field it is checked by
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        if (!parts[i].filename.empty())
            return refuse(400, "UnexpectedFile");
    const std::string key = call.field("key");
    // Parts are checked before the lock. The upload key is looked up and marked under it, so two
    // uploads cannot both claim one key.
    std::lock_guard<std::mutex> lock(s.mutex);
    UploadKey* upload = s.store->uploadKey(key);
    // A key is refused when unknown or already stored, when the posted policy differs from the one
    // issued, or when the signature is not the HMAC-SHA256 hex of "key|policy" under the app
    // secret.
    if (!upload || upload->stored || call.field("policy") != upload->policy
        || !constantTimeEquals(call.field("signature"), hmacSha256Hex(s.appSecret, key + "|" + upload->policy)))
        return refuse(403, "AccessDenied");
    // When the body had no file bytes, no output file was opened, so an empty blob is created here
    // to leave the key with a readable blob.
    if (!sink.out && sink.length == 0) {
        // An empty file still gets its (empty) blob.
        if (FILE* f = std::fopen(sink.blob.c_str(), "wb"))
            std::fclose(f);
    }
    // Setting stored makes any later upload against the same key fail with AccessDenied.
    upload->stored = true;
    upload->blob = sink.blob;
    upload->sha1 = sink.sha1;
    upload->length = sink.length;
    if (call.field("success_action_status") != kUploadAccepted)
        return Answer{204, "", "application/xml"};
    return Answer{201,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PostResponse><Key>" + key + "</Key><ETag>\""
                      + upload->sha1 + "\"</ETag></PostResponse>\n",
                  "application/xml"};
}

void serveDownload(DevServer::Impl& s, const Call& call, httplib::Response& res, const Fault* fault)
{
    // The ticket is copied under the lock, and the lock is released before any file I/O or
    // streaming.
    DownloadTicket ticket;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        const DownloadTicket* found = s.store->ticket(call.query("ticket"));
        if (found)
            ticket = *found;
    }
    std::shared_ptr<FILE> in;
    // An unknown ticket leaves the blob path empty, so it ends in the same 403 as a blob that
    // cannot be opened.
    if (!ticket.blob.empty())
        in.reset(std::fopen(ticket.blob.c_str(), "rb"), [](FILE* f) { if (f) std::fclose(f); });
    if (!in) {
        const Answer refused = storageError(403, "AccessDenied");
        res.status = refused.status;
        res.set_content(refused.body, refused.contentType);
        return;
    }
    Fault active;
    if (fault)
        active = *fault;
    // Drop, DropAfterBytes and Gate all stop the body at a cut point. Drop cuts at byte 0, and the
    // other two cut at afterBytes.
    const bool cut = fault && (fault->kind == Fault::Drop || fault->kind == Fault::DropAfterBytes
                               || fault->kind == Fault::Gate);
    const uint64_t cutAt = fault && fault->kind == Fault::Drop ? 0 : active.afterBytes;
    // held is shared between calls of the provider, so the gate is waited on only once; after it
    // opens, the body continues past the cut.
    auto held = std::make_shared<bool>(false);
    auto pacer = std::make_shared<Pacer>(fault && fault->kind == Fault::Throttle ? fault->bytesPerSecond : 0);
    DevServer::Impl* server = &s;
    res.status = 200;
    res.set_content_provider(
        ticket.length, "application/octet-stream",
        [in, cut, cutAt, active, held, server, pacer](size_t offset, size_t length, httplib::DataSink& sink) {
            size_t want = std::min(length, kDownloadChunk);
            // With a 1000 B/s rate, each call sends at most 100 bytes. A rate under 10 B/s still
            // sends 1 byte per call.
            if (pacer->active())  // small chunks, so the rate holds within a tenth of a second
                want = std::min<uint64_t>(want, std::max<uint64_t>(1, pacer->rateBytes() / 10));
            // Before the cut, the chunk is clamped so that it ends exactly at the cut. For
            // example, with cutAt 300 at offset 0, only 300 bytes go out, and the next call, at
            // offset 300, hits the cut.
            if (cut && offset < cutAt)
                want = std::min<uint64_t>(want, cutAt - offset);
            if (cut && offset >= cutAt) {
                if (active.kind != Fault::Gate)
                    return false;  // hang up mid-body
                if (!*held) {
                    *held = true;
                    if (!server->holdAtGate())
                        return false;
                }
            }
            std::vector<char> buffer(want);
            // The file position is set from the offset httplib passes on every call, so the read
            // does not depend on what earlier calls read.
            if (fseeko(in.get(), static_cast<off_t>(offset), SEEK_SET) != 0)
                return false;
            const size_t got = std::fread(buffer.data(), 1, want, in.get());
            // A read of zero bytes (end of file or error) returns false, which ends the response
            // before the declared length.
            if (got == 0)
                return false;
            // The pacer sleeps until the cumulative byte count is due since the start, then the
            // chunk is written. A failed sink write stops the stream.
            pacer->pace(got);
            return sink.write(buffer.data(), got);
        });
}

}  // namespace rzdev
