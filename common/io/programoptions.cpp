/*
 * Sets up the shared options and moves the process into the chosen working folder. A program makes
 * the object, may add options through parser(), then calls process() before it opens files by
 * relative path. answerWithoutDisplay() runs earlier still, with a short-lived QCoreApplication
 * for the options that only print.
 */
#include "common/io/programoptions.h"

#include "common/io/paths.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

ProgramOptions::ProgramOptions(const QString &description)
    : m_folder(QStringLiteral("folder"), QStringLiteral("Work in <folder>: the settings file and logs are kept there."),
               QStringLiteral("folder"))
    , m_userFolder(QStringLiteral("user-folder"),
                   QStringLiteral("Work in the per-user folder ($XDG_DATA_HOME/parlino), made when missing."))
{
    QCoreApplication::setApplicationVersion(version());
    m_parser.setApplicationDescription(description);
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addOption(m_folder);
    m_parser.addOption(m_userFolder);
}

void ProgramOptions::process(const QCoreApplication &app)
{
    m_parser.process(app);
    QString folder;
    // --folder wins when both options are given, and the per-user folder is then not created.
    if (m_parser.isSet(m_folder))
        folder = m_parser.value(m_folder);
    else if (m_parser.isSet(m_userFolder))
        folder = Paths::userFolder();
    // With neither option the folder is empty and the program stays where it was started. A
    // relative folder is taken from there.
    if (!folder.isEmpty() && !QDir::setCurrent(folder)) {
        std::fprintf(stderr, "%s: cannot work in %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                     qUtf8Printable(folder));
        std::exit(2);
    }
}

void ProgramOptions::answerWithoutDisplay(int &argc, char **argv, const QString &applicationName,
                                          const QString &description)
{
    static const QList<QByteArray> printingOptions{"-h", "--help", "--help-all", "-v", "--version", "-?"};
    bool prints = false;
    for (int i = 1; i < argc; ++i)
        prints = prints || printingOptions.contains(QByteArray(argv[i]));
    // Returning before an application object exists matters: Qt allows one at a time, and the
    // caller still has to make its own.
    if (!prints)
        return;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(applicationName);
    ProgramOptions(description).process(app);
    std::exit(0); // not reached: process() ends the program on these options
}

QString ProgramOptions::version()
{
    // The macro must be a string literal, because QStringLiteral works on the literal at compile
    // time.
    return QStringLiteral(PARLINO_VERSION);
}
