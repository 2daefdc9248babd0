#pragma once

#include "common/ui/messagewindow.h"

// Shown when the settings file cannot be read and the defaults take over.
class NoSetupFile : public MessageWindow
{
public:
    explicit NoSetupFile(QWidget *parent = nullptr)
        : MessageWindow(
            QStringLiteral("Fixing Setup File"),
            {{QStringLiteral(" Setup File Corrupted!"), false}, {QStringLiteral("Using Default Options"), false}},
            QStringLiteral("Ok"), parent)
    {
    }
};
