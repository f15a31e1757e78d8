/*
 * Streams a download's body into a new file in the target folder, created only when the first
 * bytes arrive. The constructor draws a random name, Write opens the file on first use and appends
 * while counting against maxBytes, Close drops the descriptor, and Discard also unlinks the file
 * if this sink created it.
 */
#include "RZFileSink.h"

#include "RZHelpers.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
const int kRandomNameDigits = 10;
const int kNameAttempts = 16;
}  // namespace

RZFileSink::RZFileSink(const QString& folder, std::uint64_t maxBytes, unsigned mode)
    : folder(folder)
    , maxBytes(maxBytes)
    , mode(mode)
{
    PickName();
}

RZFileSink::~RZFileSink()
{
    Close();
}

void RZFileSink::PickName()
{
    path = folder + QLatin1Char('/') + MakeRandStr(kRandomNameDigits) + QLatin1String(".tmp");
}

bool RZFileSink::Open()
{
    // On EEXIST a fresh name is drawn, up to kNameAttempts times; any other error, such as a
    // missing folder, ends at once.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // Exclusive: never truncates or follows an existing file or link of that name.
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        if (fd >= 0) {
            created = true;
            return true;
        }
        if (errno != EEXIST)
            return false;
        PickName();
    }
    return false;
}

bool RZFileSink::Write(const char* data, size_t size)
{
    // Checked before anything is written, so written never passes maxBytes and the subtraction
    // cannot wrap: with maxBytes 100 and written 90, a 20-byte chunk fails.
    if (size > maxBytes - written)
        return false;
    if (fd < 0 && (created || !Open()))
        return false;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
        written += std::uint64_t(n);
    }
    return true;
}

void RZFileSink::Close()
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

void RZFileSink::Discard()
{
    Close();
    if (created) {
        ::unlink(QFile::encodeName(path).constData());
        created = false;
    }
}
