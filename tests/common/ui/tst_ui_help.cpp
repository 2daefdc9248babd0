/*
 * Checks the help pages, their viewer and the about box that leads to them. Help file names and
 * context numbers are mapped to page addresses, and the viewer is opened, reused and destroyed
 * with its owner. The compiled-in pages are scanned for dead references. The last test runs the
 * about box modally and opens the viewer from inside it, comparing its page with the same mapping
 * the first test pins down.
 */
#include "common/ui/aboutbox.h"
#include "common/ui/helpviewer.h"
#include "common/ui/icons.h"
#include "tests/support/modaldriver.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

namespace {

// Finds the viewer by walking the application's top-level widgets, since a click on a button
// returns no pointer. Hidden viewers are passed over; with none visible the result is null.
HelpViewer *openHelpViewer()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *viewer = qobject_cast<HelpViewer *>(w); viewer && viewer->isVisible())
            return viewer;
    }
    return nullptr;
}

} // namespace

class HelpTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void topics_data()
    {
        QTest::addColumn<QString>("helpFile");
        QTest::addColumn<int>("context");
        QTest::addColumn<QUrl>("page");
        QTest::newRow("client contents") << "parlino.hlp" << 2000 << QUrl("qrc:/help/client/index.html");
        QTest::newRow("server contents") << "parlinos.hlp" << 2 << QUrl("qrc:/help/server/index.html");
        QTest::newRow("name in capitals") << "PARLINOS.HLP" << 2 << QUrl("qrc:/help/server/index.html");
        // An unknown number falls back to the contents page, while an unknown file in the next row
        // gives an empty address.
        QTest::newRow("unknown topic: contents") << "parlino.hlp" << 77 << QUrl("qrc:/help/client/index.html");
        QTest::newRow("unknown help file") << "other.hlp" << 2 << QUrl();
    }
    void topics()
    {
        QFETCH(QString, helpFile);
        QFETCH(int, context);
        QFETCH(QUrl, page);
        QCOMPARE(HelpViewer::topicUrl(helpFile, context), page);
    }

    void viewerOpensAtTheTopicAndIsReused()
    {
        QWidget owner;
        HelpViewer *viewer = HelpViewer::showHelp("parlinos.hlp", 2, &owner);
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->currentPage(), QUrl("qrc:/help/server/index.html"));
        QCOMPARE(viewer->windowTitle(), "Parlino Server Help");
        QVERIFY(viewer->browser()->toPlainText().contains("Start Server"));

        // Moves the viewer to another page first, so the checks below prove that a second request
        // returns the same window and also brings it back to the topic.
        viewer->browser()->setSource(QUrl("qrc:/help/server/users.html"));
        QCOMPARE(HelpViewer::showHelp("parlinos.hlp", 2, &owner), viewer);
        QCOMPARE(viewer->currentPage(), QUrl("qrc:/help/server/index.html"));

        QVERIFY(!HelpViewer::showHelp("other.hlp", 2, &owner));
    }

    void viewerGoesWithItsOwner()
    {
        auto *owner = new QWidget;
        // QPointer turns null when the object is destroyed, which makes the check after the delete
        // possible without touching freed memory.
        QPointer<HelpViewer> viewer = HelpViewer::showHelp("parlino.hlp", 2000, owner);
        QVERIFY(viewer);
        // An open help window must not keep the application running once the main window is
        // closed.
        QVERIFY(!viewer->testAttribute(Qt::WA_QuitOnClose));
        delete owner;
        QVERIFY(!viewer);
    }

    // Every link and picture of every page points at something compiled in.
    void pagesHaveNoBrokenLinks()
    {
        // Captures the target up to any "#": "users.html#add" gives "users.html", and "#add" gives
        // an empty capture, which the loop counts but does not look up.
        static const QRegularExpression reference(R"((?:href|src)="([^"#]*)(?:#[^"]*)?")");
        int pages = 0;
        int references = 0;
        QDirIterator it(":/help", {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString page = it.next();
            ++pages;
            QFile file(page);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            QVERIFY2(html.contains("<title>"), qPrintable(page));
            // The iterator yields paths such as ":/help/server/index.html"; with "qrc" in front
            // this is a URL against which relative links resolve.
            const QUrl base = QUrl("qrc" + page);
            for (auto match = reference.globalMatch(html); match.hasNext();) {
                const QString target = match.next().captured(1);
                ++references;
                if (target.isEmpty())
                    continue; // an anchor on the same page
                // Turns the URL back into a resource path: "users.html" on the server's index page
                // becomes "qrc:/help/server/users.html", then ":/help/server/users.html", which
                // QFile can look up.
                const QString resolved = ":" + base.resolved(QUrl(target)).path();
                QVERIFY2(QFile::exists(resolved), qPrintable(page + " -> " + target));
            }
        }
        // Without these counts the test would pass if no page were found and the loop never ran.
        QVERIFY(pages >= 2);
        QVERIFY(references > pages); // the pattern does find the links
    }

    void aboutBoxOpensTheIntroduction_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("helpFile");
        QTest::addColumn<int>("context");
        QTest::addColumn<bool>("dark");
        QTest::newRow("client") << "Parlino"
                                << "Introduction To Parlino"
                                << "parlino.hlp" << 2000 << true;
        QTest::newRow("server") << "Parlino Dedicated Server"
                                << ""
                                << "parlinos.hlp" << 2 << false;
    }
    void aboutBoxOpensTheIntroduction()
    {
        QFETCH(QString, product);
        QFETCH(QString, toolTip);
        QFETCH(QString, helpFile);
        QFETCH(int, context);
        QFETCH(bool, dark);

        QWidget main;
        main.setWindowIcon(Icons::clientApplication());
        main.show();
        AboutBox about({product, toolTip, helpFile, context, dark}, &main);
        QCOMPARE(about.windowTitle(), "About");
        QCOMPARE(about.productLabel()->text(), product);
        QVERIFY(about.productLabel()->font().bold());
        bool versionShown = false;
        // The label has no accessor here, so all labels are searched and one match is enough.
        for (QLabel *label : about.findChildren<QLabel *>())
            versionShown |= label->text() == "Version : 1.0";
        QVERIFY(versionShown);
        QCOMPARE(about.introductionButton()->toolTip(), toolTip);
        QVERIFY(about.okButton()->isDefault());
        QVERIFY(!about.windowIcon().isNull());

        HelpViewer *viewer = nullptr;
        // Registered before exec(), which blocks until the dialog closes; the callback does its
        // work while the box is open and then accepts it, or exec() would not return.
        ModalDriver::onNext([&](QWidget *modal) {
            about.introductionButton()->click();
            viewer = openHelpViewer();
            static_cast<QDialog *>(modal)->accept();
        });
        QCOMPARE(about.exec(), int(QDialog::Accepted));
        // The viewer has to survive the closing of the box, because its page is read only now.
        QVERIFY(viewer);
        QCOMPARE(viewer->currentPage(), HelpViewer::topicUrl(helpFile, context));
        // Leaves no visible viewer that openHelpViewer() could pick up in the next row.
        viewer->close();
    }
};

QTEST_MAIN(HelpTest)
#include "tst_ui_help.moc"
