/*
 * Sends GET and multipart POST requests through libcurl to a DevServer, connecting the test host
 * names to the server's local HTTP and HTTPS ports and checking TLS against the server's CA file.
 * Each call goes through perform, which builds a fresh easy handle, header list and optional mime
 * form, runs the transfer and frees them again. The write callback collect either appends received
 * bytes to the reply body or writes them to the file named by writeTo. The public fields are read
 * anew on every call, so changing basicAuth or writeTo between calls affects only later requests.
 */
#pragma once
// A plain libcurl client for the stand-in's own tests: independent of the client code, so the
// stand-in is checked against what a generic HTTP stack sends.
#include "DevServer.h"

#include <curl/curl.h>
#include <json/json.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// code stays CURLE_OK unless the transfer failed; status is whatever libcurl reports as the
// response code, which is 0 when no response line arrived.
struct CurlReply {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    // The parse result is ignored, so an empty or non-JSON body yields a null value, and reading
    // err_code from it as an int gives 0.
    Json::Value json() const
    {
        Json::Value v;
        Json::Reader().parse(body, v);
        return v;
    }
};

// Fields become parts in vector order. When both fields and filePath are empty, perform sends a
// plain empty POST body instead of a multipart form.
struct CurlForm {
    std::vector<std::pair<std::string, std::string>> fields;
    std::string filePath;  // sent last as part "file" when set
    std::string fileName;
};

class CurlClient {
public:
    explicit CurlClient(const rzdev::DevServer& server)
    {
        const std::string http = std::to_string(server.httpPort());
        const std::string https = std::to_string(server.httpsPort());
        for (const std::string& entry : {"api.rezmo.test:80:127.0.0.1:" + http,
                                         "api.rezmo.test:443:127.0.0.1:" + https,
                                         "brixo.rezmo.test:443:127.0.0.1:" + https})
            connectTo_ = curl_slist_append(connectTo_, entry.c_str());
        caFile_ = server.caFile();
    }
    // Copying is deleted because both copies would free the same connect-to list here.
    ~CurlClient() { curl_slist_free_all(connectTo_); }
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    std::string caFile_;
    std::string basicAuth;   // "user:password" for the microblog
    std::string writeTo;     // a download goes into this file instead of the body
    curl_off_t maxRecv = 0;  // stop reading after this many bytes (0: no limit)

    CurlReply post(const std::string& url, const CurlForm& form) { return perform(url, &form); }
    CurlReply get(const std::string& url) { return perform(url, nullptr); }

private:
    // libcurl write callback. Returning a count other than n makes libcurl abort the transfer, so
    // a short fwrite to the download file ends the request with a write error.
    static size_t collect(char* data, size_t size, size_t count, void* ctx)
    {
        auto* self = static_cast<CurlClient*>(ctx);
        const size_t n = size * count;
        if (self->out_)
            return std::fwrite(data, 1, n, self->out_);
        self->reply_.body.append(data, n);
        return n;
    }

    CurlReply perform(const std::string& url, const CurlForm* form)
    {
        // Cleared first so a body or status from the previous request never carries over.
        reply_ = CurlReply{};
        CURL* curl = curl_easy_init();
        curl_mime* mime = nullptr;
        // An empty "Expect:" header stops libcurl from waiting for 100-continue before sending a
        // larger body.
        curl_slist* headers = curl_slist_append(nullptr, "Expect:");
        // If the file cannot be opened, out_ stays null and the download lands in the reply body
        // instead.
        out_ = writeTo.empty() ? nullptr : std::fopen(writeTo.c_str(), "wb");
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connectTo_);
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile_.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlClient::collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        // "*" bypasses any proxy set in the environment, so every request reaches the server
        // directly.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
        if (!basicAuth.empty()) {
            curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
            curl_easy_setopt(curl, CURLOPT_USERPWD, basicAuth.c_str());
        }
        // A null form leaves the request a GET; an empty form still makes it a POST, with a
        // zero-length body.
        if (form && form->fields.empty() && form->filePath.empty()) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        } else if (form) {
            mime = curl_mime_init(curl);
            for (const auto& [name, value] : form->fields) {
                curl_mimepart* part = curl_mime_addpart(mime);
                curl_mime_name(part, name.c_str());
                // Passing the size keeps values that contain NUL bytes whole.
                curl_mime_data(part, value.data(), value.size());
            }
            if (!form->filePath.empty()) {
                curl_mimepart* part = curl_mime_addpart(mime);
                curl_mime_name(part, "file");
                // The file part is added after all fields and streamed from disk when the request
                // is sent.
                curl_mime_filedata(part, form->filePath.c_str());
                if (!form->fileName.empty())
                    curl_mime_filename(part, form->fileName.c_str());
            }
            curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
        }
        reply_.code = curl_easy_perform(curl);
        // Read even after a failed transfer, so a dropped connection can still report the status
        // of headers already received.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply_.status);
        if (out_)
            std::fclose(out_);
        out_ = nullptr;
        curl_mime_free(mime);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return reply_;
    }

    curl_slist* connectTo_ = nullptr;
    // Set only while perform runs; collect checks it to choose between file and memory.
    FILE* out_ = nullptr;
    CurlReply reply_;
};
