#include "RZStartUp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    RZStartUp::PrepareProcess();
    QApplication app(argc, argv);
    RZStartUp::PrepareApplication(app);
    return RZStartUp::Run([] { return QApplication::exec(); });
}
