#pragma once

#include "common/ui/messagewindow.h"

namespace ServerUi {

// Tells the operator that a changed port applies from the next start.
class DlgNewPort : public MessageWindow
{
public:
    explicit DlgNewPort(QWidget *parent = nullptr)
        : MessageWindow(QStringLiteral("Note : "),
                        {{QStringLiteral("New Port Settings Will Not Go Into Effect Until The Next Time The Server Is "
                                         "Started."),
                          true}},
                        QStringLiteral("Ok"), parent)
    {
        setObjectName(QStringLiteral("dlgNewPort"));
    }
};

} // namespace ServerUi
