#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// Keeps one running copy of a program per user.
//
// The first copy listens on a local socket named after the program and the
// user; a later copy finds it there, asks it to come to the front and is told
// to end, before it reads any setting or shows any window.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // programName tells the programs apart ("parlino", "parlino-server").
    explicit SingleInstance(const QString &programName, QObject *parent = nullptr);

    // True: this is the only copy; it now answers later copies. False: another
    // copy runs and has been asked to come to the front; end this one.
    bool claim();

    QString serverName() const { return m_serverName; }

Q_SIGNALS:
    // A later copy was started: bring the main window to the front.
    void activationRequested();

private:
    void answerNewCopies();

    QString m_serverName;
    QLocalServer m_server;
};
