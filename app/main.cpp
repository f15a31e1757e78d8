#include "RZCommandLine.h"
#include "RZStartUp.h"
#include "RZUnixSignals.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // --help and --version answer without a display.
    if (const auto answered = RZCommandLine::Answer(argc, argv))
        return *answered;
    // A signal while the application object is made waits for it.
    RZUnixSignals::SetHandlers();
    RZStartUp::PrepareProcess();
    QApplication app(argc, argv);
    RZStartUp::PrepareApplication(app);
    RZUnixSignals::Install();
    return RZStartUp::Run([] { return QApplication::exec(); });
}
