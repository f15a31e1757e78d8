#pragma once
// The answer readers of the service layer, each run through the gateway as the client runs it.
// The fuzz target feeds them its bytes; the corpus recorder runs them against the stand-in.
#include <QString>

namespace rzfuzz {

// The ids a reader's request names; the recorder passes ids the stand-in knows.
struct ReaderIds {
    QString fileId = QStringLiteral("1");
    QString folderId = QStringLiteral("2");
    QString ownerUid = QStringLiteral("10001");
    QString binnedFileId = QStringLiteral("3");  // in the recycle bin
    QString binnedFolderId = QStringLiteral("4");
};

struct Reader {
    char letter;       // first byte of an input for this reader
    const char* name;  // corpus file names start with it
    void (*run)(const ReaderIds& ids);
};

// Every reader, in byte order from 'A' ('A' to 'Z', then '[' and on).
const Reader* Readers(int& count);
// The reader of an input's first byte (any byte picks one).
const Reader& ReaderOf(unsigned char first);

}  // namespace rzfuzz
