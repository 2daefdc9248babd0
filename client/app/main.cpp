/*
 * Answers the options that need no display before QApplication exists, then sets up the
 * application and hands over to ClientProgram.
 */
#include "client/app/clientprogram.h"
#include "common/io/programoptions.h"
#include "common/ui/icons.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const QString name = QStringLiteral("Parlino");
    const QString description = QStringLiteral("Parlino: chat on the local network.");
    ProgramOptions::answerWithoutDisplay(argc, argv, name, description);
    QApplication app(argc, argv);
    QApplication::setApplicationName(name);
    ProgramOptions(description).process(app);
    QApplication::setWindowIcon(Icons::clientApplication());

    // Declared after app, so its windows are destroyed while the application still exists.
    ClientProgram program;
    if (!program.start())
        return 0;
    return app.exec();
}
