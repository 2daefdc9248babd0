#include "client/app/clientprogram.h"
#include "common/ui/icons.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlino"));
    QApplication::setWindowIcon(Icons::clientApplication());

    ClientProgram program;
    if (!program.start())
        return 0;
    return app.exec();
}
