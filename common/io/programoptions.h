#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

class QCoreApplication;

// The command line every Parlino program shares: --help, --version, and
// the folder to work in. The settings file lives in the working folder, so
// choosing the folder chooses the settings. A program adds options of its
// own to parser() before process().
class ProgramOptions
{
public:
    explicit ProgramOptions(const QString &description);

    QCommandLineParser &parser() { return m_parser; }

    // Parses the command line. --help and --version print and end the
    // program, as does an option it does not know (with exit code 1). Then
    // enters the folder asked for: --folder's, or with --user-folder the
    // per-user folder (made on first start); a folder that cannot be
    // entered ends the program with exit code 2.
    void process(const QCoreApplication &app);

    // For a program with windows, called before its application object is
    // made: --help and --version are answered there and then, so that they
    // work on a terminal without a display. Otherwise returns.
    static void answerWithoutDisplay(int &argc, char **argv, const QString &applicationName,
                                     const QString &description);

    // The program's version, as --version prints it.
    static QString version();

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_folder;
    QCommandLineOption m_userFolder;
};
