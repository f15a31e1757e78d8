#include "RZStartUp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    RZStartUp::PrepareApplication(app);
    return RZStartUp::Run([] { return QApplication::exec(); });
}
