// Puts the server window on the screen with a few users, one of them an
// operator, and saves a picture of the window and of each of its dialogs
// into the folder given (default: the current one). Built on request:
//   cmake --build <build> --target swin_showcase
//   xvfb-run -a -s "-screen 0 1280x800x24" <build>/tests/swin_showcase shots/

#include "common/ui/aboutbox.h"
#include "common/ui/chatpane.h"
#include "common/ui/messagewindow.h"
#include "server/core/servercore.h"
#include "server/ui/dlgbans.h"
#include "server/ui/dlgbeep.h"
#include "server/ui/dlgmsg.h"
#include "server/ui/frmcolors.h"
#include "server/ui/frmopt.h"
#include "server/ui/startup.h"
#include "tests/server/ui/swinfixture.h"
#include "tests/support/windowpictures.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using ServerUi::DlgBans;
using ServerUi::DlgBeep;
using ServerUi::DlgMsg;
using ServerUi::FrmColors;
using ServerUi::FrmOpt;
using ServerUi::Startup;

namespace {

const WindowPictures *g_pictures = nullptr;

void save(QWidget *widget, const QString &name)
{
    g_pictures->save(widget, name);
}

// Opens a dialog through `open`, saves its picture once shown, and closes it.
template<typename T>
void shoot(ModalDriver &driver, const QString &name, const std::function<void()> &open,
           const std::function<void(T *)> &before = {})
{
    driver.onModal<T>([name, before](T *dialog) {
        if (before)
            before(dialog);
        QTest::qWait(150);
        save(dialog, name);
        dialog->reject();
    });
    open();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const WindowPictures pictures(argc, argv);
    g_pictures = &pictures;

    QTemporaryDir work;
    QDir::setCurrent(work.path());
    SwinFixture f([](ServerSettings &s) {
        s.OperatorsEnabled = QStringLiteral("1");
        s.OperatorPassword = QStringLiteral("s3cret");
    });
    f.window().show();
    if (!f.start())
        return 1;
    TestClient *alice = f.connectNamed("alice");
    TestClient *bob = f.connectNamed("bob");
    f.connectNamed("carol");
    f.connectClient(); // still connecting
    TestClient *dave = f.connectNamed("dave");
    TestClient *eve = f.connectNamed("eve");
    if (!alice || !bob || !dave || !eve)
        return 1;
    bob->send("/op s3cret");
    bob->waitFor("\xB6Op4U\xB6");
    alice->send("hello everyone");
    QTest::qWait(100);
    dave->send("hi there, nice server");
    QTest::qWait(100);
    f.core().controls().sendOperatorLine("welcome, all");
    QTest::qWait(300);
    save(&f.window(), QStringLiteral("frmserver"));
    // Made larger: the chat takes the room.
    const QSize first = f.window().size();
    f.window().resize(first + QSize(240, 140));
    QTest::qWait(300);
    save(&f.window(), QStringLiteral("frmserver-resized"));
    f.window().resize(first);

    ModalDriver driver;
    shoot<FrmOpt>(driver, QStringLiteral("FrmOpt"), [&] { f.action("optpic")->trigger(); });
    shoot<FrmColors>(driver, QStringLiteral("frmColors"), [&] {
        FrmColors colours(f.settings, &f.window());
        colours.exec();
    });
    shoot<DlgBeep>(driver, QStringLiteral("dlgBeep"), [&] { f.action("beeppic")->trigger(); });
    shoot<DlgMsg>(driver, QStringLiteral("dlgmsg"), [&] { f.action("MsgPic")->trigger(); });
    shoot<AboutBox>(driver, QStringLiteral("AboutBox"), [&] { f.action("mnuAbout")->trigger(); });
    shoot<Startup>(driver, QStringLiteral("Startup"), [&] {
        Startup prompt(f.settings, &f.window());
        prompt.exec();
    });
    shoot<MessageWindow>(driver, QStringLiteral("dlgNewPort"), [&] {
        driver.onModal<FrmOpt>([](FrmOpt *o) {
            o->portBox()->setText(QStringLiteral("2002"));
            o->okButton()->click();
        });
        f.action("optpic")->trigger();
    });

    // Two bans for the list.
    f.core().panel().selectSlot(f.slotOf(eve));
    f.action("Banpic")->trigger();
    eve->waitForClose();
    f.core().panel().selectSlot(f.slotOf(dave));
    f.action("Banpic")->trigger();
    dave->waitForClose();
    QTest::qWait(200);
    shoot<DlgBans>(driver, QStringLiteral("DlgBans"), [&] { f.action("Command3")->trigger(); });
    save(&f.window(), QStringLiteral("frmserver-after-bans"));
    return driver.missed().isEmpty() ? 0 : 1;
}
