#pragma once
// Read context of an upload's file part: the local file handed to libcurl in the chunks it asks
// for and hashed on the way, so the stored copy can be checked against the bytes that went out
// without reading the file a second time. The file's size is fixed when it is opened.
#include "RZSha1.h"

#include <QString>
#include <curl/curl.h>

class RZFileSource {
public:
    explicit RZFileSource(const QString& path);
    ~RZFileSource();
    RZFileSource(const RZFileSource&) = delete;
    RZFileSource& operator=(const RZFileSource&) = delete;

    bool IsOpen() const { return fd >= 0; }
    curl_off_t Size() const { return size; }
    // Lower-case hex SHA-1 of the bytes sent; empty unless the whole file went out.
    QString Sha1() const;

    // libcurl's read and seek callbacks; context points to the source.
    static size_t Read(char* buffer, size_t size, size_t count, void* context);
    static int Seek(void* context, curl_off_t offset, int origin);

private:
    int fd = -1;
    curl_off_t size = 0;
    curl_off_t sent = 0;
    RZSha1 hash;
};
