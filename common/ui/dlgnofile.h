#pragma once

#include "common/ui/messagewindow.h"

// Shown when a file chooser is confirmed with no file chosen.
class DlgNoFile : public MessageWindow
{
public:
    explicit DlgNoFile(QWidget *parent = nullptr)
        : MessageWindow(
            QStringLiteral("No File"),
            {{QStringLiteral("No File Is Selected!"), true}, {QStringLiteral("Select A File, Or Cancel."), false}},
            QStringLiteral("OK"), parent)
    {
    }
};
