#pragma once

#include "common/ui/messagewindow.h"

namespace ServerUi {

// Tells the operator that a changed user limit applies from the next start.
class DlgNewUL : public MessageWindow
{
public:
    explicit DlgNewUL(QWidget *parent = nullptr)
        : MessageWindow(QStringLiteral("Note : "),
                        {{QStringLiteral("New User Limit Will Not Go Into Effect Until The Next Time The Server Is "
                                         "Started."),
                          true}},
                        QStringLiteral("Ok"), parent)
    {
        setObjectName(QStringLiteral("DlgNewUL"));
    }
};

} // namespace ServerUi
