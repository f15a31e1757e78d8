/*
 * Feeds a local regular file to libcurl through its read and seek callbacks while hashing the
 * bytes. The constructor keeps the descriptor only for a regular file and records its size then.
 * Read stops at that size, Seek allows only a rewind to the start, which resets the hash and
 * count, and Sha1 gives the digest once exactly size bytes went out.
 */
#include "RZFileSource.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RZFileSource::RZFileSource(const QString& path)
{
    fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd >= 0)
        size = curl_off_t(info.st_size);
}

RZFileSource::~RZFileSource()
{
    if (fd >= 0)
        ::close(fd);
}

QString RZFileSource::Sha1() const
{
    if (fd < 0 || sent != size)
        return QString();
    return hash.Hex();
}

size_t RZFileSource::Read(char* buffer, size_t size, size_t count, void* context)
{
    auto* self = static_cast<RZFileSource*>(context);
    const curl_off_t left = self->size - self->sent;
    const size_t wanted = size_t(std::min<curl_off_t>(curl_off_t(size * count), left));
    // Returning 0 tells libcurl the body is done, here once all size bytes were sent.
    if (wanted == 0)
        return 0;
    ssize_t got;
    do {
        got = ::read(self->fd, buffer, wanted);
    } while (got < 0 && errno == EINTR);
    // A file that shrank while it was sent cannot give the size the form announced.
    if (got <= 0)
        return CURL_READFUNC_ABORT;
    self->hash.Add(buffer, size_t(got));
    self->sent += got;
    return size_t(got);
}

int RZFileSource::Seek(void* context, curl_off_t offset, int origin)
{
    // libcurl rewinds only to send the whole part again; the hash starts again with it.
    auto* self = static_cast<RZFileSource*>(context);
    if (origin != SEEK_SET || offset != 0 || ::lseek(self->fd, 0, SEEK_SET) != 0)
        return CURL_SEEKFUNC_CANTSEEK;
    self->hash.Reset();
    self->sent = 0;
    return CURL_SEEKFUNC_OK;
}
