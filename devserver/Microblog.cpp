// The microblog proxy over HTTPS with Basic credentials, and the avatar host.
#include "ServerImpl.h"

#include <openssl/evp.h>

namespace rzdev {

extern const unsigned char kAvatarJpeg[];
extern const size_t kAvatarJpegSize;

namespace {
// Builds the microblog-style error body: the numeric code goes out as a string under "error_code",
// and the HTTP status is passed separately, so 40301 can travel with status 403.
Answer microblogError(int status, int code, const std::string& message)
{
    Json::Value root;
    root["error_code"] = std::to_string(code);
    root["error"] = message;
    return jsonAnswer(root, status);
}

std::string base64Decode(const std::string& in)
{
    std::string out(in.size(), '\0');
    // EVP_DecodeBlock writes three bytes for every four input characters, padding included, and
    // returns -1 on malformed input, which becomes an empty string here.
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    if (n < 0)
        return {};
    out.resize(static_cast<size_t>(n));
    // Each trailing '=' adds a zero byte to the decoded count, so those bytes are trimmed: "YQ=="
    // decodes to 3 bytes, less 2 for the padding, giving "a".
    size_t pad = 0;
    for (auto it = in.rbegin(); it != in.rend() && *it == '='; ++it)
        ++pad;
    out.resize(out.size() - std::min(pad, out.size()));
    return out;
}

// The account behind the request's Basic credentials; the account name may hold ':' only
// when the password does not, as Basic splits at the first one.
const Account* authenticate(DevServer::Impl& s, const Call& call)
{
    const std::string auth = call.log.header("Authorization");
    const std::string scheme = "Basic ";
    // Only the exact "Basic " prefix is accepted; any other scheme, or no header at all, gives no
    // account.
    if (auth.compare(0, scheme.size(), scheme) != 0)
        return nullptr;
    const std::string pair = base64Decode(auth.substr(scheme.size()));
    // Every colon is tried as the split point, left to right, so "a:b:pw" first tries account "a"
    // with password "b:pw", then account "a:b" with password "pw".
    for (size_t colon = pair.find(':'); colon != std::string::npos; colon = pair.find(':', colon + 1)) {
        const Account* acc = s.store->findAccount(pair.substr(0, colon));
        if (acc && constantTimeEquals(acc->password, pair.substr(colon + 1)))
            return acc;
    }
    return nullptr;
}
}  // namespace

Answer handleMicroblog(DevServer::Impl& s, Call& call)
{
    // Plain HTTP is refused before the lock is taken or any field is read.
    if (!call.log.tls)
        return microblogError(403, 403, "https only");
    // The lock is held for the rest of the handler, across the account lookup and nextId.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (call.query("source") != s.brixoAppKey)
        return microblogError(403, 40301, "unknown source");
    const Account* acc = authenticate(s, call);
    if (!acc)
        return microblogError(401, 401, "auth failed");
    if (!acc->allows(MicroblogAccount))
        return microblogError(403, 403, "not a microblog user");
    // The profile endpoint answers from the account alone. Every other endpoint routed here is
    // treated as posting a status.
    if (call.log.endpoint == endpoint::BrixoProfile) {
        Json::Value root;
        root["id"] = acc->uid;
        root["screen_name"] = acc->screenName;
        root["profile_image_url"] = s.storageBaseUrl() + "/avatar/" + acc->uid + ".jpg";
        return jsonAnswer(root);
    }
    if (!call.has("status") || call.field("status").empty())
        return microblogError(400, 400, "empty status");
    // The limit is counted in weighted units, so CJK characters use up twice as much of it as
    // ASCII.
    if (weightedLength(call.field("status")) > DevServer::MicroblogLimit)
        return microblogError(400, 400, "text too long");
    Json::Value root;
    root["id"] = s.store->nextId();
    root["text"] = call.field("status");
    return jsonAnswer(root);
}

Answer handleAvatar(DevServer::Impl& s, const Call& call)
{
    // "/avatar/<uid>.jpg" of a known user; anything else is not there.
    const std::string prefix = "/avatar/", suffix = ".jpg";
    const std::string& path = call.log.path;
    // The size test leaves at least one character between the prefix and the suffix:
    // "/avatar/42.jpg" is 14 characters, more than 12, and gives uid "42".
    bool known = path.size() > prefix.size() + suffix.size()
        && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (known) {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The lock is held only for the uid lookup; the reply is built without it.
        known = s.store->hasUid(path.substr(prefix.size(), path.size() - prefix.size() - suffix.size()));
    }
    if (!known)
        return Answer{404, "<html><body>Not Found</body></html>", "text/html"};
    // Every known uid gets the same embedded JPEG bytes.
    return Answer{200, std::string(reinterpret_cast<const char*>(kAvatarJpeg), kAvatarJpegSize), "image/jpeg"};
}

}  // namespace rzdev
