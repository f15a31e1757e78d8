#pragma once
// What the listing benchmarks share: the records of a folder of files and of folders, the data
// model seeded with them, and the timing of a fill up to its first paint.
#include "BenchSupport.h"
#include "CRZDataMgr.h"

#include <QApplication>
#include <QWidget>
#include <array>
#include <vector>

namespace listing {

inline constexpr qint64 kFirstTime = 1700000000;

// Names of a few common types, so the rows show several icons as a real folder does.
inline constexpr std::array<const char*, 6> kSuffixes{".txt", ".jpg", ".zip", ".pdf", ".mp3", ""};

// Files are listed in folder kListedFolder; the root holds only that folder.
inline constexpr char kListedFolder[] = "1";

inline FileInfo FileRecord(int i)
{
    FileInfo info;
    info.id = QString::number(i + 2);
    info.pid = QString::fromLatin1(kListedFolder);
    info.name = QStringLiteral("file%1").arg(i) + QLatin1String(kSuffixes[size_t(i) % kSuffixes.size()]);
    info.length = QString::number(1000 + 37 * qint64(i));
    info.ltime = QString::number(kFirstTime + 60 * qint64(i));
    info.sha1 = QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
    return info;
}

inline FileInfo FolderRecord(int i, const QString& pid)
{
    FileInfo info;
    info.id = QString::number(i + 1);
    info.pid = pid;
    info.name = QStringLiteral("folder%1").arg(i);
    info.isDir = true;
    info.ltime = QString::number(kFirstTime);
    return info;
}

inline void Seed(const std::vector<FileInfo>& records)
{
    CRZDataMgr* model = CRZDataMgr::InitInstance();
    model->ClearAllMapData();
    model->SetCurrentDirID("0");
    for (const FileInfo& record : records)
        model->AddFileInfo(record.id, record.pid, record);
}

// `shown` is the window, `view` the list that the fill paints into.
template <typename Fill>
double TimedUntilPainted(QWidget& shown, QWidget& view, Fill&& fill)
{
    shown.resize(900, 600);
    shown.show();
    QApplication::processEvents();
    return bench::Seconds([&] {
        fill();
        view.repaint();
    });
}

}  // namespace listing
