#pragma once
// Write context of a download: a temporary file in the target folder, created exclusively under
// an unpredictable name on the first received chunk (no body, no file), written straight to the
// descriptor so memory stays flat whatever the size.
#include <QString>
#include <cstdint>
#include <string>

class RZFileSink {
public:
    static constexpr std::uint64_t kNoLimit = ~std::uint64_t(0);

    // The mode a download's file is created with, as any program's new file (less the umask).
    static constexpr unsigned kUsersMode = 0666;
    // For a file of the client's own.
    static constexpr unsigned kPrivateMode = 0600;

    // maxBytes: a body beyond it fails the write (and so the transfer); mode: the new file's.
    explicit RZFileSink(const QString& folder, std::uint64_t maxBytes = kNoLimit, unsigned mode = kUsersMode);
    ~RZFileSink();  // closes, never removes
    RZFileSink(const RZFileSink&) = delete;
    RZFileSink& operator=(const RZFileSink&) = delete;

    // The temporary file's path: chosen now, changed only if the name turns out to be taken.
    const QString& Path() const { return path; }
    // True once the first chunk made the file.
    bool Created() const { return created; }
    std::uint64_t Written() const { return written; }

    // Appends the bytes; false when the file cannot be made or written, or would pass maxBytes.
    bool Write(const char* data, size_t size);
    void Close();
    // Removes the temporary file if this sink made it.
    void Discard();

private:
    bool Open();
    void PickName();

    QString folder;
    std::uint64_t maxBytes;
    unsigned mode;
    QString path;
    int fd = -1;
    bool created = false;
    std::uint64_t written = 0;
};
