// How long the server window's user panel takes to show a change with 999
// users listed: a join, a leave, and a recolour of every name.
//
// The panel is the program's own UserPanel over a real ServerCore, with the
// slots filled in directly (no connections), in a window as wide as the
// program makes it for 999 slots. Each change is timed twice: the work the
// change itself does (the core's signals marking places dirty) plus the
// paint that follows, measured inside the panel's paint event; and the wall
// time from the change until that paint has finished, which adds the event
// loop's own scheduling. Prints the median and worst of each and a summary.

#include "common/core/silentplayer.h"
#include "server/core/servercore.h"
#include "server/settings/serversettings.h"
#include "server/ui/serverwindowlayout.h"
#include "server/ui/userpanel.h"
#include "tests/support/discardingpane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using ServerUi::UserPanel;
namespace ServerWindowLayout = ServerUi::ServerWindowLayout;

namespace {

constexpr int kUsers = 999;
constexpr int kRounds = 50;
// The frame budget the panel has to stay well inside.
constexpr double kBudgetMs = 16.0;
// How long a change may take to be painted at all.
constexpr int kPaintWaitMs = 5000;
// How long a round waits for the paint of its setup.
constexpr int kSetupPaintWaitMs = 500;

// The panel as the window has it, with its paint timed.
class TimedPanel : public UserPanel
{
public:
    using UserPanel::UserPanel;
    qint64 paintNs = 0;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QElapsedTimer timer;
        timer.start();
        UserPanel::paintEvent(event);
        paintNs = timer.nsecsElapsed();
        ++paints;
    }
};

struct Figures
{
    std::vector<double> workMs;  // the change plus its paint
    std::vector<double> wallMs;  // until the paint is done
    std::vector<int> drawn;      // slots the paint drew
    std::vector<double> paintMs; // the paint alone

    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    static double worst(const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); }
};

// Each round first runs `setup` (not timed) and lets its paint pass, then
// times `change` and the paint it causes.
template<typename Setup, typename Change>
Figures measure(TimedPanel &panel, Setup setup, Change change)
{
    Figures f;
    for (int round = 0; round < kRounds; ++round) {
        const int paintsBeforeSetup = panel.paints;
        // A setup that changed nothing (the slot already as it wants it)
        // brings no paint; the short wait then simply ends.
        if (setup(round))
            static_cast<void>(QTest::qWaitFor([&] { return panel.paints > paintsBeforeSetup; }, kSetupPaintWaitMs));
        const int paintsBefore = panel.paints;
        QElapsedTimer wall;
        wall.start();
        QElapsedTimer work;
        work.start();
        change(round);
        const qint64 changeNs = work.nsecsElapsed();
        // Spun without sleeping, so the wall time is the event loop's own.
        while (panel.paints == paintsBefore) {
            QCoreApplication::processEvents();
            if (wall.elapsed() > kPaintWaitMs) {
                std::fprintf(stderr, "no paint came\n");
                std::exit(1);
            }
        }
        f.wallMs.push_back(wall.nsecsElapsed() / 1e6);
        f.workMs.push_back((changeNs + panel.paintNs) / 1e6);
        f.drawn.push_back(panel.lastPaintedSlots());
        f.paintMs.push_back(panel.paintNs / 1e6);
    }
    return f;
}

void print(const char *what, const Figures &f)
{
    std::printf("%-26s work median %6.3f ms, worst %6.3f ms (paint median %6.3f ms) | wall median %6.3f ms, "
                "worst %6.3f ms | slots drawn %d\n",
                what, Figures::median(f.workMs), Figures::worst(f.workMs), Figures::median(f.paintMs),
                Figures::median(f.wallMs), Figures::worst(f.wallMs), f.drawn.front());
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    ServerSettings settings;
    DiscardingPane pane;
    SilentPlayer player;
    ServerCore core(settings, pane, player);

    QWidget window;
    auto *panel = new TimedPanel(core.users(), settings, &window);
    panel->move(UserPanel::kOriginPx);
    QObject::connect(panel, &UserPanel::windowWidthWanted, &window, [&](int twips) {
        const int width = ServerWindowLayout::toPixels(twips);
        const int height = ServerWindowLayout::toPixels(ServerWindowLayout::kHeightTwips);
        window.setFixedSize(width, height);
        panel->resize(width - UserPanel::kOriginPx.x(), height - UserPanel::kOriginPx.y());
    });
    window.setFixedSize(ServerWindowLayout::toPixels(ServerWindowLayout::kWidthTwips),
                        ServerWindowLayout::toPixels(ServerWindowLayout::kHeightTwips));
    panel->resize(window.width() - UserPanel::kOriginPx.x(), window.height() - UserPanel::kOriginPx.y());
    window.show();

    using C = ServerSettings::Colour;
    SlotTable &slots = core.slotTable();
    for (int i = 1; i <= kUsers; ++i) {
        const int slot = slots.createSlot();
        slots.setName(slot, QStringLiteral("user%1").arg(i, 3, 10, QLatin1Char('0')));
        slots.setStatus(slot, SlotStatus::NonOp);
        slots.setNameColour(slot, settings.colour(C::NormalUser));
        slots.setShown(slot, true);
    }
    if (!QTest::qWaitFor([&] { return panel->paints > 0; }, 5000)) {
        std::fprintf(stderr, "the panel was never painted\n");
        return 1;
    }
    QTest::qWait(50);
    std::printf("user panel: %d users, window %d x %d px\n", kUsers, window.width(), window.height());

    // A user in the middle of the panel leaves, and one joins in a free slot.
    const int slot = 500;
    const auto list = [&] {
        slots.setShown(slot, true);
        slots.setNameColour(slot, settings.colour(C::ConnectingUser));
        slots.setName(slot, QStringLiteral("Connecting"));
        slots.setStatus(slot, SlotStatus::Connecting);
    };
    const auto free = [&] {
        slots.setName(slot, QStringLiteral("Not Connected"));
        slots.setShown(slot, false);
        slots.setStatus(slot, SlotStatus::NonOp);
        slots.setNameColour(slot, settings.colour(C::ConnectingUser));
    };
    const Figures leave = measure(
        *panel,
        [&](int) {
            list();
            return true;
        },
        [&](int) { free(); });
    const Figures join = measure(
        *panel,
        [&](int) {
            free();
            return true;
        },
        [&](int) { list(); });
    const Figures recolour = measure(
        *panel, [](int) { return false; },
        [&](int round) {
            settings.NormalUserColor =
                BgrColour::toSetting(round % 2 ? BgrColour::White : BgrColour::fromRgb(255, 255, 128));
            panel->refreshColours();
            core.controls().recolourUsers();
        });

    print("leave (one slot)", leave);
    print("join (one slot)", join);
    print("recolour (all 999 names)", recolour);
    const double worst =
        std::max({Figures::worst(join.workMs), Figures::worst(leave.workMs), Figures::worst(recolour.workMs)});
    std::printf("SUMMARY userpanel: worst redraw %.3f ms with %d users (budget %.0f ms): %s\n", worst, kUsers,
                kBudgetMs, worst < kBudgetMs ? "ok" : "OVER BUDGET");
    return worst < kBudgetMs ? 0 : 1;
}
