#pragma once

#include "common/ui/messagewindow.h"

// "Error": the chat port cannot be listened on (taken) or the address cannot
// be connected to.
class erPort : public MessageWindow
{
public:
    explicit erPort(QWidget *parent = nullptr)
        : MessageWindow(QStringLiteral("Error"), {{QStringLiteral("Port Is In Use."), false}}, QStringLiteral("Ok"),
                        parent)
    {
        setObjectName(QStringLiteral("erPort"));
    }
};
