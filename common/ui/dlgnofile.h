#pragma once

#include "common/ui/messagewindow.h"

// Shown when a file chooser is confirmed with no file chosen.
class dlgNoFile : public MessageWindow
{
public:
    explicit dlgNoFile(QWidget *parent = nullptr)
        : MessageWindow(
            QStringLiteral("No File"),
            {{QStringLiteral("No File Is Selected!"), true}, {QStringLiteral("Select A File, Or Cancel."), false}},
            QStringLiteral("OK"), parent)
    {
    }
};
