// One long line in the chat pane of both programs' windows.
//
// Appends lines of 32,000 characters into the real pane in a shown window,
// each drawn before the next comes, and measures the CPU each costs: lines
// of one unbroken word (as a paste of letters without a blank makes them)
// against lines of words of the same length. Laid out naively, the unbroken
// line costs time that grows with the square of its length; the goal is at
// most three times a line of words, at a narrow and a wide window.
#include "common/ui/chatpane.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kLineLength = 32'000;
constexpr int kLinesPerShape = 15;
constexpr double kGoalRatio = 3.0;
const int kWidths[] = {400, 1200};

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

QString unbrokenLine(int n)
{
    return QStringLiteral("<user%1> ").arg(n) + QString(kLineLength, u'x');
}

QString lineOfWords(int n)
{
    QString line = QStringLiteral("<user%1> ").arg(n);
    while (line.size() < kLineLength)
        line += QStringLiteral("lorem ipsum dolor sit amet ");
    line.truncate(kLineLength);
    return line;
}

// The median CPU per line, in ms, of lines appended one after another into
// a fresh pane of the given width, each laid out and drawn before the next.
double medianMsPerLine(int width, QString (*lineFor)(int))
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *pane = new ChatPane;
    layout->addWidget(pane);
    window.resize(width, 380);
    window.show();
    QCoreApplication::processEvents();

    std::vector<double> costs;
    for (int i = 0; i < kLinesPerShape; ++i) {
        const QString line = lineFor(i);
        const double before = cpuMs();
        Pane::appendLine(*pane, BgrColour::Black, false, line);
        pane->viewport()->repaint();
        QCoreApplication::processEvents();
        costs.push_back(cpuMs() - before);
    }
    std::nth_element(costs.begin(), costs.begin() + costs.size() / 2, costs.end());
    return costs[costs.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::printf("chat pane, lines of %d characters (offscreen, window shown), median CPU per line\n", kLineLength);
    double worstRatio = 0;
    for (const int width : kWidths) {
        const double unbroken = medianMsPerLine(width, unbrokenLine);
        const double words = medianMsPerLine(width, lineOfWords);
        const double ratio = unbroken / words;
        worstRatio = std::max(worstRatio, ratio);
        std::printf("  %4d px wide: unbroken %.1f ms/line, words %.1f ms/line, ratio %.2f\n", width, unbroken, words,
                    ratio);
    }
    std::printf("SUMMARY longlines: an unbroken line costs at most %.2f times a line of words (goal <= %.0f) -> %s\n",
                worstRatio, kGoalRatio, worstRatio <= kGoalRatio ? "met" : "NOT met");
    return 0;
}
