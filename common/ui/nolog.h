#pragma once

#include "common/ui/messagewindow.h"

// Shown when the chat is to be logged but the log folder is gone.
class NoLog : public MessageWindow
{
public:
    explicit NoLog(QWidget *parent = nullptr)
        : MessageWindow(QStringLiteral("No Log"),
                        {{QStringLiteral("Log Dir Does Not Exist!"), true},
                         {QStringLiteral("Log Will Not Be Saved This Time."), false}},
                        QStringLiteral("OK"), parent)
    {
    }
};
