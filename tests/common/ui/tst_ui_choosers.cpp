/*
 * Drives the folder chooser, the sound chooser and the small message windows through real widgets,
 * with simulated clicks and keys, and compares the path, result and visibility they end with. The
 * lists fill from a file system model in the background, so a test waits for a name before acting
 * on it. The tests share one temporary tree; those that pick a sound also set the process's
 * current folder before building the chooser, which opens there. Actions for modal messages are
 * registered before the click that raises them, because that click returns only once the message
 * is closed.
 */
#include "common/io/paths.h"
#include "common/ui/dlgchgdir.h"
#include "common/ui/dlgnofile.h"
#include "common/ui/dlgwav.h"
#include "common/ui/filelistview.h"
#include "common/ui/folderbrowser.h"
#include "common/ui/nodrive.h"
#include "common/ui/nolog.h"
#include "common/ui/nosetupfile.h"
#include "common/ui/unstorablepath.h"
#include "tests/support/modaldriver.h"
#include "tests/support/recordingplayer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// The row of a name in a list over a file system model, once it has loaded.
QModelIndex itemNamed(QListView *view, const QString &name)
{
    // The cast gives null for any other model, so the list must sit directly on the file system
    // model with no proxy between.
    auto *model = qobject_cast<QFileSystemModel *>(view->model());
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (model->fileName(index) == name)
            return index;
    }
    // An invalid index means the name is not there yet, which lets callers poll isValid() until
    // the row has loaded. They look the index up again for each use rather than keep it, as rows
    // can move while the model fills.
    return {};
}

// Where an item is drawn. A list lays out newly loaded items a little later,
// so wait for the item to have its place.
QPoint placeOf(QListView *view, const QModelIndex &index)
{
    QElapsedTimer clock;
    clock.start();
    // qWait() runs the event loop, which the delayed layout needs in order to happen. The ten
    // second limit keeps an item that never gets a place from hanging the test.
    while (view->visualRect(index).isEmpty() && clock.elapsed() < 10000)
        QTest::qWait(10);
    return view->visualRect(index).center();
}

// A real double click: press, release, then the second press arrives as a
// double click. (QTest::mouseDClick alone sends only the last part.)
void doubleClick(QListView *view, const QModelIndex &index)
{
    // Taken once, so that all four events land on the same spot of the viewport, whose coordinates
    // visualRect() uses.
    const QPoint at = placeOf(view, index);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

// Presses Tab until `target` has the focus; false if it never comes.
bool tabTo(QWidget *target)
{
    // Each Tab goes to whichever widget has the focus at that moment. There must be one, so
    // callers activate the window first; twenty steps bound the search if the target is not in the
    // tab order.
    for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

void click(QListView *view, const QModelIndex &index)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, placeOf(view, index));
}

constexpr int kListLoadMs = 10000; // the file system model fills the lists in the background

} // namespace

class ChoosersTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tree; // music/{a.wav,B.WAV,notes.txt}, music/old/, {plain,josé,bin-łódź}/bell.wav
    QString m_music;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tree.isValid());
        m_music = native(m_tree.filePath("music"));
        QVERIFY(QDir().mkpath(m_tree.filePath("music/old")));
        touch(m_tree.filePath("music/a.wav"));
        // The capital extension shows whether the sound list matches names regardless of case;
        // notes.txt and the folder old must stay out of it.
        touch(m_tree.filePath("music/B.WAV"));
        touch(m_tree.filePath("music/notes.txt"));
        // Each folder holds the same file name, so in the refusal tests only the letters of the
        // folder decide the outcome.
        for (const char *folder : {"plain", "josé", "bin-łódź"}) {
            QVERIFY(QDir().mkpath(m_tree.filePath(folder)));
            touch(m_tree.filePath(folder) + "/bell.wav");
        }
    }

    // --- folder chooser ---

    void okTakesTheOpenFolderNotTheHighlightedOne()
    {
        DlgChgDir chooser(m_music, DlgChgDir::ToolTips::On);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QListView *folders = chooser.browser()->folderList();
        QTRY_VERIFY_WITH_TIMEOUT(itemNamed(folders, "old").isValid(), kListLoadMs);

        // Highlighting "old" leaves "music" open.
        click(folders, itemNamed(folders, "old"));
        QCOMPARE(folders->currentIndex(), itemNamed(folders, "old"));
        QCOMPARE(chooser.folder(), m_music);

        // Entering it opens it; ".." goes back up, once.
        doubleClick(folders, itemNamed(folders, "old"));
        QCOMPARE(chooser.folder(), native(m_tree.filePath("music/old")));
        // folder() changes at once, but the rows of the newly opened folder arrive later, so ".."
        // has to be waited for.
        QTRY_VERIFY_WITH_TIMEOUT(itemNamed(folders, "..").isValid(), kListLoadMs);
        doubleClick(folders, itemNamed(folders, ".."));
        QCOMPARE(chooser.folder(), m_music);

        chooser.okButton()->click();
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.folder(), m_music);
    }

    // Without a mouse: the arrows highlight a folder, Enter opens it and
    // the chooser stays open; Enter with none highlighted is OK.
    void enterOpensTheHighlightedFolderAndThenTakesIt()
    {
        DlgChgDir chooser(m_music, DlgChgDir::ToolTips::On);
        chooser.show();
        // Keyboard focus exists only in an active window, so being exposed, which is enough for
        // the mouse tests, would not do here.
        QApplication::setActiveWindow(&chooser);
        QVERIFY(QTest::qWaitForWindowActive(&chooser));
        QListView *folders = chooser.browser()->folderList();
        QTRY_VERIFY_WITH_TIMEOUT(itemNamed(folders, "old").isValid(), kListLoadMs);
        QVERIFY(tabTo(folders));

        folders->setCurrentIndex(itemNamed(folders, "old"));
        QTest::keyClick(folders, Qt::Key_Return);
        QCOMPARE(chooser.folder(), native(m_tree.filePath("music/old")));
        QVERIFY(chooser.isVisible());
        // The result starts at 0, which is also QDialog::Rejected, so it is the visibility check
        // before this that shows the chooser did not close.
        QCOMPARE(chooser.result(), 0);

        // The same key now means OK, because entering old left nothing highlighted in the list.
        QTest::keyClick(folders, Qt::Key_Return);
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.folder(), native(m_tree.filePath("music/old")));
    }

    void cancelRejects()
    {
        DlgChgDir chooser(m_music, DlgChgDir::ToolTips::Off);
        chooser.show();
        chooser.cancelButton()->click();
        QCOMPARE(chooser.result(), int(QDialog::Rejected));
        QVERIFY(!chooser.isVisible());
    }

    void opensOnThe_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("opened");
        QTest::newRow("stored folder") << m_music << m_music;
        // A trailing separator is dropped, except for the root, which would have nothing left
        // without it. Folders that are missing or not given lead to the program folder.
        QTest::newRow("folder with trailing separator") << native(m_tree.filePath("music/")) << m_music;
        QTest::newRow("root keeps its separator") << QDir::rootPath() << native(QDir::rootPath());
        QTest::newRow("missing folder: program folder") << native(m_tree.filePath("gone")) << Paths::programFolder();
        QTest::newRow("empty: program folder") << "" << Paths::programFolder();
    }
    void opensOnThe()
    {
        QFETCH(QString, start);
        QFETCH(QString, opened);
        DlgChgDir chooser(start, DlgChgDir::ToolTips::Off);
        QCOMPARE(chooser.folder(), opened);
    }

    void toolTipsFollowTheVariant()
    {
        DlgChgDir client(m_music, DlgChgDir::ToolTips::On);
        QCOMPARE(client.windowTitle(), "Change Dir");
        QCOMPARE(client.okButton()->toolTip(), "Change Directory");
        QCOMPARE(client.cancelButton()->toolTip(), "Cancel Changing Directory");
        QVERIFY(client.okButton()->isDefault());
        DlgChgDir server(m_music, DlgChgDir::ToolTips::Off);
        QVERIFY(server.okButton()->toolTip().isEmpty());
        QVERIFY(server.cancelButton()->toolTip().isEmpty());
    }

    void unreadableDriveShowsNoDriveAndStays()
    {
        DlgChgDir chooser(m_music, DlgChgDir::ToolTips::Off);
        // Nothing creates this folder, so choosing it as a drive fails as an unplugged volume
        // would.
        const QString gone = native(m_tree.filePath("unplugged-volume"));
        chooser.browser()->setDriveRoots({native(QDir::rootPath()), gone});
        chooser.show();
        QComboBox *drives = chooser.browser()->driveList();
        const int before = drives->currentIndex();

        QString caption;
        // Registered before the signal is raised, since the message runs its own event loop inside
        // the handler and would wait there for someone to close it. The caption is stored and
        // compared once control is back in the test.
        ModalDriver::onNext([&](QWidget *modal) {
            caption = modal->windowTitle();
            static_cast<QDialog *>(modal)->accept();
        });
        Q_EMIT drives->activated(drives->findData(gone));

        QCOMPARE(caption, "Drive Error");
        QCOMPARE(drives->currentIndex(), before);
        QCOMPARE(chooser.folder(), m_music);
    }

    // Both choosers end up in the settings file, which holds Windows-1252
    // text: a path with a letter outside it is refused with "Path Error", and
    // the chooser stays open for another choice.
    void choosersRefuseWhatTheSettingsFileCannotHold_data()
    {
        QTest::addColumn<QString>("folder"); // under the tree, holding bell.wav
        QTest::addColumn<bool>("storable");
        QTest::newRow("ascii") << "plain" << true;
        QTest::newRow("latin letters") << "josé" << true;
        QTest::newRow("polish letters") << "bin-łódź" << false;
    }
    void choosersRefuseWhatTheSettingsFileCannotHold()
    {
        QFETCH(QString, folder);
        QFETCH(bool, storable);
        const QString path = native(m_tree.filePath(folder));
        // One window is expected, given as its caption followed by its label texts in order. The ó
        // is missing from the letters because Windows-1252 has it.
        const QList<QStringList> refusal{{"Path Error", "Path Cannot Be Saved!",
                                          "The Setup File Cannot Store Its Letters ł ź.",
                                          "Choose Another, Or Cancel."}};

        DlgChgDir folders(path, DlgChgDir::ToolTips::On);
        QCOMPARE(folders.folder(), path);
        folders.show();
        {
            // The block limits the catcher to this one click. For a storable path it must have
            // closed nothing, which shows that no message came up.
            ModalDriver catcher;
            catcher.closeEvery(&folders);
            folders.okButton()->click();
            QCOMPARE(catcher.closed(), storable ? QList<QStringList>() : refusal);
        }
        // A refused chooser has the Rejected value without having been rejected, as that is where
        // the result starts; the visibility check tells the two apart.
        QCOMPARE(folders.result(), storable ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(folders.isVisible(), !storable);

        RecordingPlayer player;
        // DlgWav opens on the current folder, so this must come before its constructor. The
        // setting belongs to the whole process and stays for later tests, which set their own
        // where it matters.
        QDir::setCurrent(path);
        // The starting file is in a different folder from the one listed, so bell.wav can only be
        // reported as a result of the click.
        DlgWav sounds("/sounds/bells.wav", player, DlgWav::DefaultButton::Ok);
        sounds.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sounds));
        QListView *files = sounds.fileList();
        QTRY_VERIFY_WITH_TIMEOUT(itemNamed(files, "bell.wav").isValid(), kListLoadMs);
        click(files, itemNamed(files, "bell.wav"));
        QCOMPARE(sounds.soundFile(), Paths::withSeparator(path) + "bell.wav");
        {
            ModalDriver catcher;
            catcher.closeEvery(&sounds);
            sounds.okButton()->click();
            QCOMPARE(catcher.closed(), storable ? QList<QStringList>() : refusal);
        }
        QCOMPARE(sounds.result(), storable ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(sounds.isVisible(), !storable);
    }

    // --- sound chooser ---

    void soundChooserListsOnlyWaveFiles()
    {
        RecordingPlayer player;
        QDir::setCurrent(m_music);
        DlgWav chooser("/sounds/bells.wav", player, DlgWav::DefaultButton::Ok);
        QCOMPARE(chooser.windowTitle(), "Wake Up Sound Select");
        QCOMPARE(chooser.browser()->folder(), m_music);
        QCOMPARE(chooser.fileList()->folder(), m_music);
        QTRY_COMPARE_WITH_TIMEOUT(chooser.fileList()->fileNames().size(), 2, kListLoadMs);
        QStringList names = chooser.fileList()->fileNames();
        // Sorting makes the comparison independent of the list's order; it is case-sensitive, so
        // the capital B comes before the small a.
        names.sort();
        QCOMPARE(names, QStringList({"B.WAV", "a.wav"}));
    }

    void okWithoutClickingKeepsTheFile()
    {
        RecordingPlayer player;
        DlgWav chooser("/sounds/bells.wav", player, DlgWav::DefaultButton::Ok);
        chooser.show();
        chooser.okButton()->click();
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.soundFile(), "/sounds/bells.wav");
        QVERIFY(player.commands.isEmpty());
    }

    void playThenCancelGivesThePlayerTheSettingsFileBack()
    {
        RecordingPlayer player;
        QDir::setCurrent(m_music);
        DlgWav chooser("/sounds/bells.wav", player, DlgWav::DefaultButton::Play);
        QVERIFY(chooser.playButton()->isDefault());
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QListView *files = chooser.fileList();
        QTRY_VERIFY_WITH_TIMEOUT(itemNamed(files, "a.wav").isValid(), kListLoadMs);

        click(files, itemNamed(files, "a.wav"));
        const QString picked = Paths::withSeparator(m_music) + "a.wav";
        QCOMPARE(chooser.selectedFileLabel()->text(), picked);
        chooser.playButton()->click();
        chooser.cancelButton()->click();

        QCOMPARE(chooser.result(), int(QDialog::Rejected));
        // Playing sends Close, the picked file, Open, Prev and Play, in that order. Cancel adds
        // only the last command, which hands the player the original file without opening or
        // playing it.
        QCOMPARE(player.commands,
                 QStringList({"Close", "File:" + picked, "Open", "Prev", "Play", "File:/sounds/bells.wav"}));
    }

    void doubleClickPlaysAndOkTakesTheClickedFile()
    {
        RecordingPlayer player;
        QDir::setCurrent(m_music);
        DlgWav chooser("/sounds/bells.wav", player, DlgWav::DefaultButton::Ok);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QListView *files = chooser.fileList();
        QTRY_VERIFY_WITH_TIMEOUT(itemNamed(files, "B.WAV").isValid(), kListLoadMs);

        // The first press and release choose the file as a single click does; the second press
        // plays it. OK then takes the file that was played.
        doubleClick(files, itemNamed(files, "B.WAV"));
        const QString picked = Paths::withSeparator(m_music) + "B.WAV";
        QVERIFY(player.commands.contains("File:" + picked));
        QCOMPARE(player.commands.last(), "Play");
        chooser.okButton()->click();
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.soundFile(), picked);
    }

    // Without a mouse: Tab to the files chooses none, the arrows choose one
    // as a click does, and Enter takes it.
    void arrowKeysChooseTheFile()
    {
        RecordingPlayer player;
        QDir::setCurrent(m_music);
        DlgWav chooser("/sounds/bells.wav", player, DlgWav::DefaultButton::Ok);
        chooser.show();
        QApplication::setActiveWindow(&chooser);
        QVERIFY(QTest::qWaitForWindowActive(&chooser));
        QListView *files = chooser.fileList();
        // Both rows must be present before the arrows are used, or a key press could find no
        // neighbour to move to.
        QTRY_COMPARE_WITH_TIMEOUT(files->model()->rowCount(files->rootIndex()), 2, kListLoadMs);

        QVERIFY(tabTo(files));
        QCOMPARE(chooser.selectedFileLabel()->text(), "/sounds/bells.wav");
        QTest::keyClick(files, Qt::Key_Down);
        // The name is read back from the list, so the test does not depend on which of the two
        // files comes first.
        const QString first = files->model()->data(files->currentIndex()).toString();
        QCOMPARE(chooser.selectedFileLabel()->text(), Paths::withSeparator(m_music) + first);
        QTest::keyClick(files, Qt::Key_Up);
        const QString second = files->model()->data(files->currentIndex()).toString();
        // With two rows, Up can reach a different file only if Down had moved to the lower one.
        QVERIFY(second != first);
        const QString picked = Paths::withSeparator(m_music) + second;
        QCOMPARE(chooser.selectedFileLabel()->text(), picked);

        QTest::keyClick(files, Qt::Key_Return);
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.soundFile(), picked);
    }

    void okWithNothingSelectedShowsNoFileAndStaysOpen()
    {
        RecordingPlayer player;
        DlgWav chooser("", player, DlgWav::DefaultButton::Ok);
        chooser.playButton()->click(); // nothing to play
        QVERIFY(player.commands.isEmpty());

        QString caption;
        bool chooserStillOpen = false;
        // Runs inside the loop of exec(). The chooser is itself a modal window, so the inner
        // action is told to skip it and wait for the message above it.
        ModalDriver::onNext([&](QWidget *modal) {
            // The chooser is up; OK brings No File over it.
            ModalDriver::onNext(
                [&](QWidget *message) {
                    caption = message->windowTitle();
                    static_cast<QDialog *>(message)->accept();
                },
                modal);
            // Returns only after the inner action has closed the message, so the visibility read
            // next is the state OK left behind. Cancel must follow, or exec() would not end.
            chooser.okButton()->click();
            chooserStillOpen = chooser.isVisible();
            chooser.cancelButton()->click();
        });
        const int result = chooser.exec();

        QCOMPARE(caption, "No File");
        QVERIFY(chooserStillOpen);
        QCOMPARE(result, int(QDialog::Rejected));
    }

    // --- message windows ---

    void messageWindows_data()
    {
        // A row cannot hold a window type, so it carries a number that the switch in
        // messageWindows() maps to a class; lines and bold run in parallel, one entry per label.
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<bool>>("bold");
        QTest::addColumn<QString>("button");

        QTest::newRow("NoDrive") << 0 << "Drive Error" << QStringList{"Selected Drive Is", "Not Functioning."}
                                 << QList<bool>{true, true} << "Ok";
        QTest::newRow("dlgNoFile") << 1 << "No File" << QStringList{"No File Is Selected!", "Select A File, Or Cancel."}
                                   << QList<bool>{true, false} << "OK";
        QTest::newRow("NoLog") << 2 << "No Log"
                               << QStringList{"Log Dir Does Not Exist!", "Log Will Not Be Saved This Time."}
                               << QList<bool>{true, false} << "OK";
        QTest::newRow("NoSetupFile") << 3 << "Fixing Setup File"
                                     << QStringList{" Setup File Corrupted!", "Using Default Options"}
                                     << QList<bool>{false, false} << "Ok";
        // The path has ł and ź twice each, yet each is listed once, in order of first appearance.
        QTest::newRow("UnstorablePath") << 4 << "Path Error"
                                        << QStringList{"Path Cannot Be Saved!",
                                                       "The Setup File Cannot Store Its Letters ł ź.",
                                                       "Choose Another, Or Cancel."}
                                        << QList<bool>{true, false, false} << "OK";
    }
    void messageWindows()
    {
        QFETCH(int, window);
        QFETCH(QString, caption);
        QFETCH(QStringList, lines);
        QFETCH(QList<bool>, bold);
        QFETCH(QString, button);

        std::unique_ptr<MessageWindow> message;
        switch (window) {
        case 0: message = std::make_unique<NoDrive>(); break;
        case 1: message = std::make_unique<DlgNoFile>(); break;
        case 2: message = std::make_unique<NoLog>(); break;
        case 3: message = std::make_unique<NoSetupFile>(); break;
        default: message = std::make_unique<UnstorablePath>("/home/bob/bin-łódź/źródło"); break;
        }
        QCOMPARE(message->windowTitle(), caption);
        // Compared before the loop, since a shorter label list would put at(i) out of range.
        QCOMPARE(message->lineLabels().size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(message->lineLabels().at(i)->text(), lines.at(i));
            QCOMPARE(message->lineLabels().at(i)->font().bold(), bold.at(i));
        }
        QCOMPARE(message->button()->text(), button);
        QVERIFY(message->button()->isDefault());
        QVERIFY(!message->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!message->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

        // show(), unlike exec(), returns at once, so the test can press the button itself.
        message->show();
        message->button()->click();
        QVERIFY(!message->isVisible());
        QCOMPARE(message->result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(ChoosersTest)
#include "tst_ui_choosers.moc"
