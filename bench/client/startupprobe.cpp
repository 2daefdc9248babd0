// One start of a program up to its first painted main window, for the
// start-up benchmark. Built twice: as a bare Qt main window, and as the real
// client (the very start `parlino` runs). Prints "shown" the moment the main
// window paints, then ends at once, without exit steps.
#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <unistd.h>

#ifdef PROBE_CLIENT
#include "client/app/clientprogram.h"
#include "common/ui/icons.h"
#endif

namespace {

// Watches every object, since the client's window exists only inside its
// start; reacts to the first paint of the top-level window of that name.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QString &windowName)
        : m_windowName(windowName)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == m_windowName) {
            std::puts("shown");
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }

private:
    QString m_windowName;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#ifdef PROBE_CLIENT
    FirstPaint firstPaint(QStringLiteral("frmclient"));
    app.installEventFilter(&firstPaint);
    QApplication::setApplicationName(QStringLiteral("Parlino"));
    QApplication::setWindowIcon(Icons::clientApplication());
    ClientProgram program;
    if (!program.start())
        return 1;
#else
    FirstPaint firstPaint(QStringLiteral("bare"));
    app.installEventFilter(&firstPaint);
    QMainWindow window;
    window.setObjectName(QStringLiteral("bare"));
    window.resize(281, 287);
    window.show();
#endif
    return app.exec();
}
