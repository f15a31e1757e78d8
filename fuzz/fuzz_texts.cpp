// The text helpers applied to server names and local texts: the service's helpers, the JSON
// number readers and the file lists' texts. The input is taken as UTF-8 and, byte for byte, as
// UTF-16 (lone surrogates included); its first two bytes also give the lengths the helpers cut at.
#include "FuzzSetup.h"
#include "RZFileTexts.h"
#include "RZHelpers.h"
#include "RZJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// What a view shows of a server name obeys nothing and stays within the shown length.
void CheckDisplayName(const QString& name)
{
    const QString shown = RZFileTexts::DisplayName(name);
    if (shown.size() > RZFileTexts::kMaxShownNameLength)
        std::abort();
    for (QChar c : shown) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F)
            std::abort();
    }
}

void Exercise(const QString& text, int n)
{
    CheckDisplayName(text);
    MyDispText(text, n);
    MyTipsString(text);
    GetNewNameOfFile(text, n);
    IsEmail(text);
    GetStrChinese(text);
    LastComponent(text);
    IsSafeUid(text);
    rzjson::UnsignedFromText(text);
    if (rzjson::ByteCountFromText(text) < 0)
        std::abort();  // a byte count never reads negative
    RZFileTexts::SizeText(text);
    RZFileTexts::ToolTipSizeText(text);
    RZFileTexts::TimeText(text);
    RZFileTexts::TypeText(text);
    PlainToolTip(text);
    FileInfo info;
    info.name = text;
    info.length = text;
    info.ltime = text;
    RZFileTexts::ToolTip(info);
    info.isDir = true;
    RZFileTexts::ToolTip(info);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rzfuzz::SetUpProcess(argc, argv, rzfuzz::GuiApp);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const int n = size >= 2 ? int(data[0]) | (int(data[1]) << 8) : 0;
    Exercise(QString::fromUtf8(bytes, qsizetype(size)), n);
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), bytes, size_t(units.size()) * sizeof(QChar));
    Exercise(units, n - 0x8000);

    // The account file's scramble must give back every byte string it was given.
    const std::string plain(bytes, size);
    if (StrDecode(StrEncode(plain)) != plain)
        std::abort();
    StrDecode(plain);
    return 0;
}
