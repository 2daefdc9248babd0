#pragma once

#include "common/ui/messagewindow.h"

namespace ClientUi {

// "Error": the chat port cannot be listened on (taken) or the address cannot
// be connected to.
class ErPort : public MessageWindow
{
public:
    explicit ErPort(QWidget *parent = nullptr)
        : MessageWindow(QStringLiteral("Error"), {{QStringLiteral("Port Is In Use."), false}}, QStringLiteral("Ok"),
                        parent)
    {
        setObjectName(QStringLiteral("erPort"));
    }
};

} // namespace ClientUi
