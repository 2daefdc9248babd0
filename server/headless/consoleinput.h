#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// The console's input line: what the operator types on standard input, a
// line at a time (UTF-8, as a terminal sends it). A server started by a
// service manager has no input; at its end the console just falls silent.
class ConsoleInput : public QObject
{
    Q_OBJECT

public:
    explicit ConsoleInput(int fileDescriptor, QObject *parent = nullptr);

Q_SIGNALS:
    void lineEntered(const QString &line);
    // A line longer than one message can hold was dropped whole.
    void lineRefused();

private:
    void readAvailable();
    void takeLines();

    int m_fd;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
    bool m_skippingLongLine = false;
};
