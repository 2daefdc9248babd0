/*
 * Keeps the set of server dialogs in one place so that a test can run over them by name. names()
 * gives the list a data-driven test turns into rows, and make() builds the dialog for one such
 * name over the fixture's window, with the fixture's settings, player or core where the
 * constructor wants them. The two have to stay in step: a name listed without a branch in make()
 * comes back as null.
 */
#include "tests/server/ui/swindialogs.h"

#include "common/ui/aboutbox.h"
#include "server/core/servercore.h"
#include "server/ui/dlgbans.h"
#include "server/ui/dlgbeep.h"
#include "server/ui/dlgmsg.h"
#include "server/ui/dlgnewport.h"
#include "server/ui/dlgnewul.h"
#include "server/ui/frmcolors.h"
#include "server/ui/frmopt.h"
#include "server/ui/startup.h"
#include "tests/server/ui/swinfixture.h"

namespace SwinDialogs {

QStringList names()
{
    return {QStringLiteral("dlgBans"),    QStringLiteral("dlgBeep"),  QStringLiteral("dlgmsg"),
            QStringLiteral("dlgNewPort"), QStringLiteral("DlgNewUL"), QStringLiteral("frmcolors"),
            QStringLiteral("frmopt"),     QStringLiteral("startup"),  QStringLiteral("about")};
}

// The names are compared case-sensitively, so "dlgBans" and "DlgNewUL" must be spelled as names()
// spells them. The caller owns the result and should let it go before the fixture whose window it
// was built over.
std::unique_ptr<QDialog> make(const QString &name, SwinFixture &f)
{
    QWidget *owner = &f.window();
    if (name == u"dlgBans") {
        f.core().banList().add(QStringLiteral("mallory"), QStringLiteral("127.0.0.9"));
        return std::make_unique<ServerUi::DlgBans>(f.core().controls(), owner);
    }
    if (name == u"dlgBeep")
        return std::make_unique<ServerUi::DlgBeep>(QStringLiteral("alice"), owner);
    if (name == u"dlgmsg")
        return std::make_unique<ServerUi::DlgMsg>(QStringLiteral("alice"), owner);
    if (name == u"dlgNewPort")
        return std::make_unique<ServerUi::DlgNewPort>(owner);
    if (name == u"DlgNewUL")
        return std::make_unique<ServerUi::DlgNewUL>(owner);
    if (name == u"frmcolors")
        return std::make_unique<ServerUi::FrmColors>(f.settings, owner);
    if (name == u"frmopt")
        return std::make_unique<ServerUi::FrmOpt>(f.settings, f.player, owner);
    if (name == u"startup")
        return std::make_unique<ServerUi::Startup>(f.settings, owner);
    if (name == u"about")
        return std::make_unique<AboutBox>(
            AboutBox::Content{QStringLiteral("Parlino Dedicated Server"), QString(), QString(), 2, false}, owner);
    return nullptr;
}

} // namespace SwinDialogs
