#pragma once

#include "common/io/pathsettings.h"
#include "common/ui/messagewindow.h"

// Shown when a chooser is confirmed with a folder or file whose path the
// settings file cannot hold: letters outside its code page would be saved as
// "?", and the path would name nothing at the next start.
class UnstorablePath : public MessageWindow
{
public:
    explicit UnstorablePath(const QString &path, QWidget *parent = nullptr)
        : MessageWindow(
            QStringLiteral("Path Error"),
            {{QStringLiteral("Path Cannot Be Saved!"), true},
             {QStringLiteral("The Setup File Cannot Store Its Letters %1.").arg(PathSettings::unstorableLetters(path)),
              false},
             {QStringLiteral("Choose Another, Or Cancel."), false}},
            QStringLiteral("OK"), parent)
    {
    }

    // For a chooser's OK: false for a path the settings file holds; true for
    // one it cannot, once this window has told the user so over `parent`.
    static bool refuses(const QString &path, QWidget *parent)
    {
        if (PathSettings::isStorable(path))
            return false;
        UnstorablePath message(path, parent);
        message.exec();
        return true;
    }
};
