#pragma once

#include "common/ui/messagewindow.h"

// Shown when a drive chosen in a drive list cannot be read (no medium, a
// network volume gone).
class NoDrive : public MessageWindow
{
public:
    explicit NoDrive(QWidget *parent = nullptr)
        : MessageWindow(QStringLiteral("Drive Error"),
                        {{QStringLiteral("Selected Drive Is"), true}, {QStringLiteral("Not Functioning."), true}},
                        QStringLiteral("Ok"), parent)
    {
    }
};
