/*
 * Builds a dialog from its name, so that a data-driven test can run once for each name and treat
 * all the dialogs alike. names() supplies the rows and make() turns a row into a dialog that the
 * caller owns, with the fixture's window as its Qt parent. The two are kept in step by hand: a
 * name without a branch in make() gives null, and a branch without a name is missed by tests that
 * loop over names().
 */
#pragma once

#include "client/ui/dlgbeep.h"
#include "client/ui/dlgconnect.h"
#include "client/ui/dlgkick.h"
#include "client/ui/dlgmsg.h"
#include "client/ui/dlgname.h"
#include "client/ui/dlgwin95.h"
#include "client/ui/erport.h"
#include "client/ui/frmcolors.h"
#include "client/ui/frmop.h"
#include "client/ui/frmopt.h"
#include "client/ui/startupsplash.h"
#include "common/ui/aboutbox.h"
#include "common/ui/dlgchgdir.h"
#include "common/ui/dlgwav.h"
#include "tests/client/ui/cwinfixture.h"

#include <QDir>
#include <QStringList>

#include <memory>

// Each of the client's dialogs and the shared ones as the window opens them,
// by object name, for tests that go through them all.
namespace CwinDialogs {

inline QStringList names()
{
    // The comparison in make() is case-sensitive, so the mixed spelling, such as dlgBeep beside
    // dlgmsg, has to match exactly.
    return {QStringLiteral("dlgBeep"), QStringLiteral("dlgConnect"), QStringLiteral("dlgKick"),
            QStringLiteral("dlgmsg"),  QStringLiteral("dlgName"),    QStringLiteral("dlgwin95"),
            QStringLiteral("erport"),  QStringLiteral("frmcolors"),  QStringLiteral("frmOp"),
            QStringLiteral("frmopt"),  QStringLiteral("about"),      QStringLiteral("dlgchgdir"),
            QStringLiteral("dlgwav"),  QStringLiteral("splash")};
}

// The dialog of that name over the fixture's window, or null for an unknown
// name. Dialogs that preset a user preset alice.
inline std::unique_ptr<QDialog> make(const QString &name, WindowFixture &f)
{
    using namespace ClientUi;
    // The window is the dialog's Qt parent and would delete it too, so the returned pointer must
    // be released before the fixture. Declaring the fixture first in a test ensures that.
    QWidget *owner = &f.w();
    const QString alice = QStringLiteral("alice");
    if (name == u"dlgBeep")
        return std::make_unique<DlgBeep>(alice, owner);
    if (name == u"dlgConnect")
        return std::make_unique<DlgConnect>(QStringLiteral("Client"), QStringLiteral("127.0.0.1"), owner);
    if (name == u"dlgKick")
        return std::make_unique<DlgKick>(alice, owner);
    if (name == u"dlgmsg")
        return std::make_unique<DlgMsg>(alice, owner);
    if (name == u"dlgName")
        return std::make_unique<DlgName>(alice, owner);
    if (name == u"dlgwin95")
        return std::make_unique<DlgWin95>(owner);
    if (name == u"erport")
        return std::make_unique<ErPort>(owner);
    // This dialog works on the window's own settings, not on a copy made here.
    if (name == u"frmcolors")
        return std::make_unique<FrmColors>(f.settings(), owner);
    if (name == u"frmOp")
        return std::make_unique<FrmOp>(QString(), owner);
    if (name == u"frmopt")
        return std::make_unique<FrmOpt>(f.settings(), f.player, owner);
    if (name == u"about")
        return std::make_unique<AboutBox>(
            AboutBox::Content{QStringLiteral("Parlino"), QString(), QString(), 2000, true}, owner);
    if (name == u"dlgchgdir")
        return std::make_unique<DlgChgDir>(QDir::tempPath(), DlgChgDir::ToolTips::On, owner);
    if (name == u"dlgwav")
        return std::make_unique<DlgWav>(QString(), f.player, DlgWav::DefaultButton::Ok, owner);
    if (name == u"splash")
        return std::make_unique<StartUpSplash>(owner);
    return nullptr;
}

} // namespace CwinDialogs
