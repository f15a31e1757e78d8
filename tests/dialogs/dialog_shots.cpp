// Writes a picture of every dialog to the folder given (dlg-<name>.png) and lists clipped
// labels; run under a real or virtual X server: xvfb-run -a rz-dialog-shots <folder>
#include "AllDialogs.h"
#include "RZAppStausInfoMgr.h"
#include "RZCredentialStoreMemory.h"
#include "RZStartUp.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>

int main(int argc, char* argv[])
{
    QStandardPaths::setTestModeEnabled(true);  // never the user's own settings
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    RZAppStausInfoMgr::InitInstance()->SetCredentialStore(std::make_unique<RZCredentialStoreMemory>());
    RZStartUp::PrepareApplication(app);
    int clippedCount = 0;
    for (const alldialogs::Maker& maker : alldialogs::All()) {
        std::unique_ptr<QWidget> dialog = maker.make();
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            std::fprintf(stderr, "%s was not shown\n", maker.name);
        QTest::qWait(200);
        const QString path = folder + "/dlg-" + maker.name + ".png";
        if (!dialog->grab().save(path))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        for (const QString& line : alldialogs::ClippedLabels(dialog.get())) {
            std::printf("%s: %s\n", maker.name, qPrintable(line));
            ++clippedCount;
        }
    }
    return clippedCount == 0 ? 0 : 1;
}
