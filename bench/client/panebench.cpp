// The chat pane under a long session.
//
// Appends 100,000 coloured lines shaped like a busy chat (a bold grey status
// line now and then, chat lines with a name and text) into the real pane in a
// shown window, and measures:
//   - time per line over the first 1,000 lines and over the 1,000 lines that
//     end at line 100,000, appended as fast as they come (one line per turn
//     of the event loop, as socket reads would arrive);
//   - the same at the server's top rate, one line per 10 ms tick, for 1,000
//     ticks on an empty pane and 1,000 ticks on a pane already holding
//     99,000 lines;
//   - how long a key typed into the input line waits before the line shows
//     it, sampled every 20 ms throughout (the worst case must stay below
//     50 ms);
//   - resident memory: halfway through the 100,000 lines and at their end,
//     which must be the same give or take 4 MB now that the pane holds only
//     its newest text;
//   - the memory of a full pane for lines of several lengths, from none to
//     the longest message, each measured in a fresh process so no shape
//     inherits another's heap (the goal: under 16 MB each).
//
// With --marked, the pane carries what the client window draws over it:
// highlights (every chat line here names the user, the worst case), links,
// the unread marker and time stamps, so the two runs side by side say what
// those cost.
#include "client/ui/panehighlighter.h"
#include "client/ui/panelinks.h"
#include "client/ui/panestamps.h"
#include "client/ui/unreadmarker.h"
#include "common/ui/chatpane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kLines = 100'000;
constexpr int kWindow = 1'000;  // lines per measured stretch
constexpr int kTickMs = 10;     // the server's pacing tick
constexpr int kKeyProbeMs = 20; // how often a key is typed
constexpr double kMaxKeyWaitMs = 50;
// A full pane's document keeps the text of lines that left until it
// compacts its buffer, so its memory swings by up to its limit in UTF-16
// (2.4 MB); flat means no more than that.
constexpr long kFlatSlackKiB = 4 * 1024;
constexpr long kFullPaneGoalKiB = 16 * 1024;
const QString kFullPaneOption = QStringLiteral("--full-pane");
const QString kMarkedOption = QStringLiteral("--marked");
bool g_marked = false;

// What the client window draws over its pane, on `pane` inside `window`.
void addMarks(ChatPane &pane, QWidget &window)
{
    if (!g_marked)
        return;
    MentionMatcher matcher;
    matcher.setOwnName(QStringLiteral("session"));
    auto *highlighter = new ClientUi::PaneHighlighter(pane.document());
    highlighter->setMentions(matcher, BgrColour::fromRgb(255, 240, 180));
    new ClientUi::PaneLinks(pane, &pane);
    new ClientUi::UnreadMarker(
        pane, window, [] { return false; }, &pane);
    auto *stamps = new ClientUi::PaneStamps(pane);
    stamps->setShown(true);
}

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

void appendChatLine(ChatPane &pane, int i)
{
    if (i % 10 == 0) {
        Pane::appendLine(pane, BgrColour::Grey, true,
                         QStringLiteral("*** user%1 Has Joined Multi Server.").arg(i % 999));
        return;
    }
    pane.setRunColour(BgrColour::Black);
    pane.append(QStringLiteral("<user%1> line %2 of the long session, with some words to wrap").arg(i % 999).arg(i));
    pane.append(Pane::LineEnd);
}

// Types a key into the input line now and then and records how long each
// waited in the queue before the line took it.
class KeyProbe : public QObject
{
public:
    explicit KeyProbe(QLineEdit &input)
        : m_input(input)
    {
        m_input.installEventFilter(this);
        m_timer.setInterval(kKeyProbeMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_sent.restart();
            QCoreApplication::postEvent(
                &m_input, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        });
        m_timer.start();
    }
    double worstMs() const { return m_worstMs; }
    int samples() const { return m_samples; }
    void stop() { m_timer.stop(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_input && event->type() == QEvent::KeyPress && m_sent.isValid()) {
            m_worstMs = std::max(m_worstMs, m_sent.nsecsElapsed() / 1e6);
            ++m_samples;
            m_sent.invalidate();
            if (m_input.text().size() > 100)
                m_input.clear();
        }
        return false;
    }

private:
    QLineEdit &m_input;
    QTimer m_timer;
    QElapsedTimer m_sent;
    double m_worstMs = 0;
    int m_samples = 0;
};

// Appends lines one per turn of the event loop (interval 0) or one per tick,
// calling `done` with the time the appends themselves took.
void appendLines(ChatPane &pane, int first, int count, int intervalMs, std::function<void(double)> done)
{
    auto *timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMs);
    auto next = std::make_shared<int>(first);
    auto spentNs = std::make_shared<qint64>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=, &pane] {
        QElapsedTimer clock;
        clock.start();
        appendChatLine(pane, (*next)++);
        *spentNs += clock.nsecsElapsed();
        if (*next == first + count) {
            timer->stop();
            timer->deleteLater();
            done(*spentNs / 1e3 / count);
        }
    });
    timer->start();
}

// One shape of line into a shown pane until it is full and has let lines go
// a few times; prints the resident memory the pane added, in KiB.
int fillOnePane(int lineLength)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *pane = new ChatPane;
    layout->addWidget(pane);
    window.resize(400, 380);
    addMarks(*pane, window);
    window.show();
    QCoreApplication::processEvents();
    const long before = residentKiB();

    int batches = 0;
    QObject::connect(pane, &ChatPane::linesLeaving, pane, [&batches] { ++batches; });
    const QString text = QStringLiteral("w").repeated(lineLength);
    long peak = 0;
    for (int i = 0; batches < 16; ++i) {
        Pane::appendLine(*pane, i % 10 == 0 ? BgrColour::Grey : BgrColour::Black, i % 10 == 0, text);
        if (i % 256 == 0) {
            QCoreApplication::processEvents();
            peak = std::max(peak, residentKiB());
        }
    }
    QCoreApplication::processEvents();
    peak = std::max(peak, residentKiB());
    std::printf("%ld\n", peak - before);
    return 0;
}

long fullPaneKiB(const QString &program, int lineLength)
{
    QProcess child;
    QStringList arguments{kFullPaneOption, QString::number(lineLength)};
    if (g_marked)
        arguments.append(kMarkedOption);
    child.start(program, arguments);
    child.waitForFinished(-1);
    return child.readAllStandardOutput().trimmed().toLong();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    g_marked = arguments.contains(kMarkedOption);
    if (arguments.size() >= 3 && arguments.at(1) == kFullPaneOption)
        return fillOnePane(arguments.at(2).toInt());
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *pane = new ChatPane;
    auto *input = new QLineEdit;
    layout->addWidget(pane);
    layout->addWidget(input);
    window.resize(400, 380);
    addMarks(*pane, window);
    window.show();
    input->setFocus();

    KeyProbe probe(*input);
    const long rssBefore = residentKiB();
    double fastFirst = 0, fastLast = 0, tickFirst = 0, tickLast = 0;
    long rssHalf = 0;
    long rssAfter = 0;

    // first 1,000 fast; fill to 99,000 fast; last 1,000 fast (to 100,000);
    // then, on a fresh pane, 1,000 at the tick rate, and on a pane refilled to
    // 99,000 lines, another 1,000 at the tick rate.
    appendLines(*pane, 0, kWindow, 0, [&](double us) {
        fastFirst = us;
        appendLines(*pane, kWindow, kLines / 2 - kWindow, 0, [&](double) {
            rssHalf = residentKiB();
            appendLines(*pane, kLines / 2, kLines / 2 - kWindow, 0, [&](double) {
                appendLines(*pane, kLines - kWindow, kWindow, 0, [&](double us) {
                    fastLast = us;
                    rssAfter = residentKiB();
                    pane->clear();
                    appendLines(*pane, 0, kWindow, kTickMs, [&](double us) {
                        tickFirst = us;
                        appendLines(*pane, kWindow, kLines - 2 * kWindow, 0, [&](double) {
                            appendLines(*pane, kLines - kWindow, kWindow, kTickMs, [&](double us) {
                                tickLast = us;
                                probe.stop();
                                app.quit();
                            });
                        });
                    });
                });
            });
        });
    });
    app.exec();

    const long growthKiB = rssAfter - rssHalf;
    std::printf("chat pane%s, %d coloured lines (offscreen, window shown)\n",
                g_marked ? " with the window's marks" : "", kLines);
    std::printf("  as fast as they come: %.1f us/line for lines 1-1000, %.1f us/line for 99001-100000 (ratio %.2f)\n",
                fastFirst, fastLast, fastLast / fastFirst);
    std::printf("  one per 10 ms tick:   %.1f us/line on an empty pane, %.1f us/line at 99000 lines (ratio %.2f)\n",
                tickFirst, tickLast, tickLast / tickFirst);
    std::printf("  input line: worst wait for a typed key %.1f ms over %d keys\n", probe.worstMs(), probe.samples());
    std::printf("  memory: RSS %ld KiB at start, %ld KiB at line %d, %ld KiB at line %d (grew %ld KiB)\n", rssBefore,
                rssHalf, kLines / 2, rssAfter, kLines, growthKiB);

    long worstFullKiB = 0;
    for (const int length : {0, 1, 60, 1'000, 32'767}) {
        const long kib = fullPaneKiB(QCoreApplication::applicationFilePath(), length);
        worstFullKiB = std::max(worstFullKiB, kib);
        std::printf("  a full pane of %5d-character lines: %ld KiB\n", length, kib);
    }

    const bool linear = fastLast <= 1.5 * fastFirst && tickLast <= 1.5 * tickFirst;
    const bool responsive = probe.worstMs() <= kMaxKeyWaitMs;
    const bool flat = growthKiB <= kFlatSlackKiB;
    const bool small = worstFullKiB <= kFullPaneGoalKiB;
    std::printf("SUMMARY pane%s: per-line ratio %.2f fast / %.2f ticked (goal <= 1.5), worst key wait %.1f ms (goal <= "
                "%.0f), memory grew %ld KiB over the second 50,000 lines (goal <= %ld), fullest pane %ld KiB (goal <= "
                "%ld) -> %s\n",
                g_marked ? " (marked)" : "", fastLast / fastFirst, tickLast / tickFirst, probe.worstMs(), kMaxKeyWaitMs,
                growthKiB, kFlatSlackKiB, worstFullKiB, kFullPaneGoalKiB,
                linear && responsive && flat && small ? "met" : "NOT met");
    return 0;
}
