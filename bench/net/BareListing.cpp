/*
 * Walks the whole folder tree with one libcurl handle, posting a form per folder and parsing each
 * JSON reply with jsoncpp. Folders wait on a stack that starts with the root id, so the walk goes
 * depth first. Each reply's entries that lack a sha1 are pushed as further folders.
 */
#include "BareListing.h"

#include <curl/curl.h>
#include <json/json.h>

#include <memory>

namespace bench {

namespace {

size_t Collect(char* data, size_t size, size_t count, void* body)
{
    // Appends each chunk to the body string, which is cleared before every request.
    static_cast<std::string*>(body)->append(data, size * count);
    return count;
}

// An id may arrive as a JSON string or a number; a number becomes its decimal text.
std::string IdText(const Json::Value& v) { return v.isString() ? v.asString() : std::to_string(v.asLargestInt()); }

}  // namespace

long BareListTree(const BareListingTarget& target)
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    curl_slist* connectTo = nullptr;
    for (const std::string& entry : target.connectTo)
        connectTo = curl_slist_append(connectTo, entry.c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> connectToOwner(connectTo, &curl_slist_free_all);
    std::string body;
    curl_easy_setopt(curl.get(), CURLOPT_URL, target.url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CONNECT_TO, connectTo);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);

    long entries = 0;
    std::vector<std::string> pending{"0"};
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    while (!pending.empty()) {
        const std::string dirId = pending.back();
        pending.pop_back();
        // A fresh form per folder, freed right after its request.
        curl_mime* form = curl_mime_init(curl.get());
        for (const auto& [name, value] : {std::pair<const char*, const std::string&>{"token", target.token},
                                          std::pair<const char*, const std::string&>{"dir_id", dirId}}) {
            curl_mimepart* part = curl_mime_addpart(form);
            curl_mime_name(part, name);
            curl_mime_data(part, value.data(), value.size());
        }
        curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, form);
        body.clear();
        const CURLcode code = curl_easy_perform(curl.get());
        curl_mime_free(form);
        Json::Value root;
        // A transport error, an unparsable reply or a non-zero err_code ends the walk with -1; a
        // reply without err_code counts as 0.
        if (code != CURLE_OK || !reader->parse(body.data(), body.data() + body.size(), &root, nullptr)
            || root.get("err_code", 0).asInt() != 0)
            return -1;
        const Json::Value& list = root["data"]["list"];
        for (const Json::Value& entry : list) {
            // Every entry counts, file or folder: a listing with 2 folders and 3 files adds 5 and
            // pushes 2 more listings.
            ++entries;
            if (entry.get("sha1", "").asString().empty())
                pending.push_back(IdText(entry["id"]));
        }
    }
    return entries;
}

}  // namespace bench
