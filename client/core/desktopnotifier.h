#pragma once

#include <QObject>
#include <QString>

// The desktop's notification service, as the chat sees it: short notices
// that pop up outside the window, each under a number the caller chooses.
// Showing a notice under a number that is still shown replaces it rather
// than stacking a second one. Where no service runs, nothing is shown and
// nothing fails.
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    struct Notice
    {
        QString summary;
        QString body; // may be empty
        // The kind of event, for a service that sorts or sounds by it:
        // "im.received" for messages, "im" for the rest.
        QString category;
    };

    virtual void show(quint32 number, const Notice &notice) = 0;
    virtual void withdraw(quint32 number) = 0;

Q_SIGNALS:
    // The user clicked the notice: he wants to see what it is about.
    void activated(quint32 number);
    // The notice is gone (expired, dismissed, withdrawn).
    void closed(quint32 number);
};
