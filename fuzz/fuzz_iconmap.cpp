// The file-type icon map reader: the fuzzer's bytes as the GBK-encoded XML file, then lookups
// of the names the map's own keys suggest.
#include "FuzzSetup.h"
#include "RZXmlReader.h"

#include <QDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rzfuzz::SetUpProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QDir::homePath() + "/FileExt.xml";  // the process's own temporary home
    if (!rzfuzz::WriteInput(path, reinterpret_cast<const char*>(data), size))
        return 0;
    RZXmlReader reader;
    if (reader.openXml(path))
        reader.readXmlIconInfo();
    for (const auto& [ext, icon] : reader.iconMap) {
        reader.GetIconFile("name." + ext);
        reader.GetIconFile(ext);
    }
    reader.GetIconFile(QStringLiteral("noextension"));
    return 0;
}
