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
#include "common/ui/aboutbox.h"
#include "common/ui/dlgchgdir.h"
#include "common/ui/dlgwav.h"
#include "tests/client/ui/cwinfixture.h"
#include "tests/support/accessibletree.h"

#include <QAccessible>
#include <QDir>

#include <memory>

// What a screen reader finds in the client window: every control named by
// what it does, in the role that says how to use it.
class CwinAccessibilityTest : public QObject
{
    Q_OBJECT

    // Each of the client's dialogs and the shared ones, as the window opens
    // them.
    static std::unique_ptr<QWidget> makeDialog(const QString &name, WindowFixture &f)
    {
        using namespace ClientUi;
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
        return nullptr;
    }

private Q_SLOTS:
    void everyDialogControlHasAName_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char *name : {"dlgBeep", "dlgConnect", "dlgKick", "dlgmsg", "dlgName", "dlgwin95", "erport",
                                 "frmcolors", "frmOp", "frmopt", "about", "dlgchgdir", "dlgwav"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyDialogControlHasAName()
    {
        QFETCH(QString, dialog);
        WindowFixture f;
        const std::unique_ptr<QWidget> window = makeDialog(dialog, f);
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        const QStringList unnamed = AccessibleTree::unnamedControls(*window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    void init() { removeSetupFile(); }

    void everyControlHasAName()
    {
        WindowFixture f;
        f.w().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.w()));

        const QStringList unnamed = AccessibleTree::unnamedControls(f.w());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        // The walk reached the menus, not only the window's own widgets.
        QCOMPARE(AccessibleTree::find(f.w(), QStringLiteral("mnuexit")).name, QStringLiteral("Exit"));
    }

    void controlsAreNamedByWhatTheyDo_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");

        const auto button = QAccessible::PushButton;
        const auto edit = QAccessible::EditableText;
        QTest::newRow("chat pane") << "txtOutput" << edit << "Chat"
                                   << "";
        QTest::newRow("input line") << "txtSend" << edit << "Message"
                                    << "Enter sends the line";
        QTest::newRow("status line") << "txtstatus" << QAccessible::StaticText << "Status"
                                     << "";
        QTest::newRow("connect") << "cmdconnect" << button << "Connect"
                                 << "Connect To User";
        QTest::newRow("listen") << "listen" << button << "Listen"
                                << "Wait For Connect";
        QTest::newRow("disconnect") << "dc" << button << "Disconnect"
                                    << "Disconnect";
        QTest::newRow("message") << "picmsg" << button << "Message User"
                                 << "Message To User";
        QTest::newRow("password") << "picop" << button << "Operator Password"
                                  << "Submit Operator Password";
        QTest::newRow("kick") << "pickick" << button << "Kick"
                              << "Kick User";
        QTest::newRow("beep") << "picbeep" << button << "Beep Users"
                              << "Beep Other Users";
        QTest::newRow("clear") << "Clearpic" << button << "Clear Chat"
                               << "Clear Chat";
        QTest::newRow("name") << "newname" << button << "Change Name"
                              << "Change Your Name";
        QTest::newRow("options") << "picopt" << button << "Options"
                                 << "Options";
        QTest::newRow("send file") << "picsndfl" << button << "Send File"
                                   << "Send A File To Other Users";
        QTest::newRow("help") << "pichelp" << button << "Help"
                              << "Help";
    }
    void controlsAreNamedByWhatTheyDo()
    {
        QFETCH(QString, control);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        QFETCH(QString, description);

        WindowFixture f;
        const AccessibleTree::Node node = AccessibleTree::find(f.w(), control);
        QCOMPARE(node.role, role);
        QCOMPARE(node.name, name);
        if (!description.isEmpty())
            QCOMPARE(node.description, description);
    }
};

QTEST_MAIN(CwinAccessibilityTest)
#include "tst_cwin_accessibility.moc"
