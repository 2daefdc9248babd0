/*
 * Looks a help file's name up in a fixed table, turns the topic number into a page address and
 * shows that page in a window kept per help file. showHelp() finds or creates the window through a
 * shared map, then hands the page to showPage(), which the contents button uses as well. Closing a
 * window deletes it and so empties its guarded pointer in the map, which makes the next request
 * build a new one.
 */
#include "common/ui/helpviewer.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A comfortable reading size for the pages' 34-em text column.
constexpr int kWindowWidthPx = 640;
constexpr int kWindowHeightPx = 560;
// White space around the page, so text never touches the window's edge.
constexpr int kPageMarginPx = 18;

struct HelpFile
{
    QString name;     // as the programs ask for it
    QString contents; // the contents page
    // Topic numbers that have a page of their own; any other goes to contents.
    QHash<int, QString> topics;
};

// findHelpFile() hands out pointers into this list, so it is built once and must stay unchanged
// afterwards.
const QList<HelpFile> &helpFiles()
{
    static const QList<HelpFile> files{
        {QStringLiteral("parlino.hlp"),
         QStringLiteral("qrc:/help/client/index.html"),
         {{2000, QStringLiteral("qrc:/help/client/index.html")}}},
        {QStringLiteral("parlinos.hlp"),
         QStringLiteral("qrc:/help/server/index.html"),
         {{2, QStringLiteral("qrc:/help/server/index.html")}}},
    };
    return files;
}

// Case does not matter: "PARLINO.HLP" finds "parlino.hlp". Callers must handle nullptr for an
// unknown name.
const HelpFile *findHelpFile(const QString &name)
{
    for (const HelpFile &file : helpFiles()) {
        if (file.name.compare(name, Qt::CaseInsensitive) == 0)
            return &file;
    }
    return nullptr;
}

// The open window of each help file.
QHash<QString, QPointer<HelpViewer>> &openViewers()
{
    static QHash<QString, QPointer<HelpViewer>> viewers;
    return viewers;
}

} // namespace

QUrl HelpViewer::topicUrl(const QString &helpFile, int context)
{
    const HelpFile *file = findHelpFile(helpFile);
    if (!file)
        return {};
    // The contents page is the default value: topic 7 of "parlino.hlp" has no entry, so it opens
    // there.
    return QUrl(file->topics.value(context, file->contents));
}

HelpViewer *HelpViewer::showHelp(const QString &helpFile, int context, QWidget *owner)
{
    const HelpFile *file = findHelpFile(helpFile);
    if (!file) {
        qWarning("No help pages for %s", qPrintable(helpFile));
        return nullptr;
    }
    // The key is the table's spelling, not the caller's, so requests differing in case share one
    // window. A first request inserts a null pointer here, which the next lines fill through the
    // reference.
    QPointer<HelpViewer> &viewer = openViewers()[file->name];
    if (!viewer) {
        viewer = new HelpViewer(QUrl(file->contents));
        if (owner) {
            viewer->setWindowIcon(owner->window()->windowIcon());
            HelpViewer *created = viewer;
            // The viewer is also the connection's context, so closing it first drops the
            // connection and the owner's end cannot delete it twice.
            connect(owner, &QObject::destroyed, created, [created] { delete created; });
        }
    }
    viewer->showPage(topicUrl(helpFile, context));
    // Clears just the minimized bit, so a maximized window comes back maximized.
    viewer->setWindowState(viewer->windowState() & ~Qt::WindowMinimized);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

HelpViewer::HelpViewer(const QUrl &contents)
    : QWidget(nullptr, Qt::Window)
    , m_contents(contents)
    , m_browser(new QTextBrowser(this))
    , m_back(new QToolButton(this))
    , m_forward(new QToolButton(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Help left open must not keep the program alive once its main window
    // has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(kWindowWidthPx, kWindowHeightPx);

    auto *contentsButton = new QToolButton(this);
    contentsButton->setText(QStringLiteral("Contents"));
    contentsButton->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    m_back->setText(QStringLiteral("Back"));
    m_back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_forward->setText(QStringLiteral("Forward"));
    m_forward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    for (QToolButton *button : {m_back, m_forward, contentsButton}) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
    }
    // There is no history yet; the browser's availability signals switch these buttons from here
    // on.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->document()->setDocumentMargin(kPageMarginPx);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    bar->setSpacing(2);
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(contentsButton);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);

    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(contentsButton, &QToolButton::clicked, this, [this] { showPage(m_contents); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    // The title follows the page shown, however it was reached: link, history or button.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(m_browser->documentTitle()); });
}

void HelpViewer::showPage(const QUrl &page)
{
    // The comparison includes the fragment, so another anchor on the same page counts as a new
    // source. Asking again for the current address just scrolls back to its anchor, for a reader
    // who has moved away from it.
    if (m_browser->source() != page)
        m_browser->setSource(page);
    else
        m_browser->scrollToAnchor(page.fragment());
}

QUrl HelpViewer::currentPage() const
{
    return m_browser->source();
}
