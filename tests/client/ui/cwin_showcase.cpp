// Puts the client window on the screen in a server session with the window's
// comforts at work (the user list, a line that names the user, a link, the
// unread marker, time stamps, Find) and saves pictures of it and of the
// options dialog into the folder given (default: the current one). Built on
// request:
//   cmake --build <build> --target cwin_showcase
//   xvfb-run -a -s "-screen 0 1280x800x24" <build>/tests/cwin_showcase shots/

#include "client/ui/clientcomforts.h"
#include "client/ui/findbar.h"
#include "client/ui/frmopt.h"
#include "tests/client/ui/cwinfixture.h"
#include "tests/support/windowpictures.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const WindowPictures pictures(argc, argv);
    QTemporaryDir work;
    QDir::setCurrent(work.path());

    WindowFixture f;
    if (!f.w().Load())
        return 1;
    f.settings().preferences.highlightWords = QStringLiteral("lunch");
    f.settings().preferences.paneTimeStamps = true;
    f.w().comforts().preferencesChanged();
    FakeChatServer server(QStringLiteral("¶Stat¶*** Welcome To Parlino Dedicated Server!"));
    if (!f.joinServer(server))
        return 1;
    for (const char *message :
         {"¶Stat¶*** Current Users : Local, bob, carol, dave", "¶Stat¶*** carol Has Been Given Operator Status.",
          "¶Text¶<bob> morning all", "¶Text¶<carol> the release notes are at https://example.org/notes",
          "¶YTxt¶<Local> thanks carol"}) {
        if (!f.serverSays(server, QString::fromUtf8(message)))
            return 1;
    }
    // Away for a while: what comes now is unread.
    QWidget elsewhere;
    elsewhere.resize(50, 50);
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    QTest::qWait(200);
    for (const char *message : {"¶Text¶<dave> Local, are you coming to lunch?", "¶NMsg¶Msg From bob : call me",
                                "¶Stat¶*** erin Has Joined Multi Server."}) {
        if (!f.serverSays(server, QString::fromUtf8(message)))
            return 1;
    }
    QTest::qWait(300);
    pictures.save(&f.w(), QStringLiteral("frmclient-unread"));

    QApplication::setActiveWindow(&f.w());
    QTest::qWait(200);
    f.w().comforts().findBar().showBar();
    QTest::keyClicks(f.w().comforts().findBar().field(), QStringLiteral("carol"));
    QTest::qWait(300);
    pictures.save(&f.w(), QStringLiteral("frmclient-find"));

    ModalDriver driver;
    driver.onModal<ClientUi::FrmOpt>([&pictures](ClientUi::FrmOpt *options) {
        QTest::qWait(200);
        pictures.save(options, QStringLiteral("frmopt"));
        options->reject();
    });
    f.activate(QStringLiteral("mnuoptions"));
    return driver.missed().isEmpty() ? 0 : 1;
}
