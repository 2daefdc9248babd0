#pragma once

#include "common/ui/messagewindow.h"

// A plain message with an "OK" button, for failures that deserve a clear word
// to the user, such as "Could not write server.log: <reason>".
class Notice : public MessageWindow
{
public:
    Notice(const QString &caption, const QString &text, QWidget *parent = nullptr)
        : MessageWindow(caption, {{text, false}}, QStringLiteral("OK"), parent)
    {
    }
};
