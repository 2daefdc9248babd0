#include "client/ui/clientcomforts.h"
#include "client/ui/dlgmsg.h"
#include "client/ui/userlist.h"
#include "tests/client/ui/cwinfixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kWelcome = QStringLiteral("¶Stat¶*** Welcome To Parlino Dedicated Server!");

QStringList entries(const QListWidget &list, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts.append(list.item(row)->data(role).toString());
    return texts;
}

// Whether a drag of `data` onto the window is taken, and a drop of it then.
bool dropOn(QWidget &target, QMimeData &data)
{
    const QPoint centre = target.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

} // namespace

// The users of a server session beside the chat; a file dropped on the
// window; the window's size from one start to the next.
class CwinUserListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { removeSetupFile(); }

    void theListFollowsTheServerSession()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        ClientUi::UserList &list = f.w().comforts().userList();
        QVERIFY(list.isHidden());
        const int before = f.w().width();

        FakeChatServer server(kWelcome);
        QVERIFY(f.joinServer(server));
        QVERIFY(f.serverSays(server, "¶Stat¶*** Current Users : carol, Local, bob"));
        QVERIFY(!list.isHidden());
        // The window grew to hold it; the pane kept its width.
        QCOMPARE(f.w().width(), before + ClientUi::UserList::kWidthPx + ClientUi::ClientLayout::kExtraGapPx);
        QTRY_VERIFY(list.geometry().left() > f.pane().geometry().right());
        QCOMPARE(entries(list), (QStringList{"bob", "carol", "Local (you)"}));
        QCOMPARE(entries(list, Qt::AccessibleTextRole), (QStringList{"bob", "carol", "Local, you"}));

        QVERIFY(f.serverSays(server, "¶Stat¶*** carol Has Been Given Operator Status."));
        QVERIFY(f.serverSays(server, "¶Stat¶*** dave Has Joined Multi Server."));
        QVERIFY(f.serverSays(server, "¶Stat¶*** bob Changed Name To bert"));
        QCOMPARE(entries(list), (QStringList{"@carol", "bert", "dave", "Local (you)"}));
        QCOMPARE(list.item(0)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("carol, operator"));

        // Enter on a name: the message dialog, towards that user.
        QString recipient;
        ModalDriver::onNext([&](QWidget *modal) {
            if (auto *dialog = qobject_cast<ClientUi::DlgMsg *>(modal))
                recipient = dialog->recipient();
            modal->close();
        });
        list.setFocus();
        list.setCurrentRow(2);
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(recipient, QStringLiteral("dave"));

        // The names complete in the input line.
        QLineEdit &send = f.w().sendLine();
        send.setFocus();
        send.setText(QStringLiteral("be"));
        QTest::keyClick(&send, Qt::Key_Tab);
        QCOMPARE(send.text(), QStringLiteral("bert: "));

        // Switched off in the options: gone, and the window gives back its room.
        f.settings().preferences.showUserList = false;
        f.w().comforts().preferencesChanged();
        QVERIFY(list.isHidden());
        QCOMPARE(f.w().width(), before);
        f.settings().preferences.showUserList = true;
        f.w().comforts().preferencesChanged();
        QVERIFY(!list.isHidden());

        // The session's end empties and hides it.
        server.closeLatest();
        QTRY_VERIFY_WITH_TIMEOUT(list.isHidden(), kWaitMs);
        QCOMPARE(list.count(), 0);
        QCOMPARE(f.w().width(), before);
    }

    void aPeerSessionShowsNoList()
    {
        WindowFixture f;
        QVERIFY(f.w().Load());
        FakeChatServer peer;
        QVERIFY(f.connectTo(peer));
        QVERIFY(f.serverSays(peer, "¥/nick bob"));
        QVERIFY(f.w().comforts().userList().isHidden());
        // The peer's name completes all the same.
        QLineEdit &send = f.w().sendLine();
        send.setFocus();
        send.setText(QStringLiteral("b"));
        QTest::keyClick(&send, Qt::Key_Tab);
        QCOMPARE(send.text(), QStringLiteral("bob: "));
    }

    // One plain file of this machine, dropped anywhere on the window, is
    // offered to the other side through the send dialog; anything else is
    // left alone.
    void aFileDroppedOpensTheSendDialogWithIt()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("notes.txt"));
        QVERIFY(writeFile(file));
        WindowFixture f;
        RecordingSideChannels side;
        f.w().setSideChannels(&side);
        QVERIFY(f.w().Load());

        const auto mime = [](const QList<QUrl> &urls) {
            auto data = std::make_unique<QMimeData>();
            data->setUrls(urls);
            return data;
        };
        auto folder = mime({QUrl::fromLocalFile(dir.path())});
        auto two = mime({QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)});
        auto remote = mime({QUrl(QStringLiteral("https://example.org/notes.txt"))});
        QVERIFY(!dropOn(f.w(), *folder));
        QVERIFY(!dropOn(f.w(), *two));
        QVERIFY(!dropOn(f.w(), *remote));

        auto one = mime({QUrl::fromLocalFile(file)});
        QVERIFY(dropOn(f.w().sendLine(), *one));
        QTRY_COMPARE(side.calls, QStringList{QStringLiteral("openSendDialogFor ") + file});
        // The input line takes it as a file, not as its path's text.
        QCOMPARE(f.w().sendLine().text(), QString());
    }

    // The window opens at the size it was left at, without the room it took
    // for a list of users.
    void theWindowOpensAtTheSizeItWasLeftAt()
    {
        const QSize left(640, 480);
        {
            RecordingPlayer player;
            ClientUi::FrmClient window(player);
            QVERIFY(window.Load());
            window.resize(left);
            FakeChatServer server(kWelcome);
            window.settings().RemoteAddress = QStringLiteral("127.0.0.1");
            window.settings().PortNumber = server.portText();
            window.session().Connect();
            QTRY_VERIFY_WITH_TIMEOUT(!window.comforts().userList().isHidden(), kWaitMs);
            QVERIFY(window.width() > left.width());
            window.close();
        }
        WindowFixture f;
        QVERIFY(f.w().Load());
        QCOMPARE(f.w().size(), left);
    }

private:
    static bool writeFile(const QString &path)
    {
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write("notes") == 5;
    }
};

QTEST_MAIN(CwinUserListTest)
#include "tst_cwin_userlist.moc"
