#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <optional>

// A desktop of the test's own: an X server in memory (Xvfb) on a free display
// with a window manager (openbox), as a user's session has one. Programs
// started with env() show their windows there; windows are found and measured
// with xdotool. Both end with the object.
class XDesktop
{
public:
    static constexpr int kWaitMs = 20000;
    // Where the displays a desktop tries lie (see the constructor).
    static constexpr int kFirstDisplay = 100;
    static constexpr int kDisplayCount = 800;
    static constexpr int kDisplayTries = 8;

    // The tools a desktop test needs; without them it has nothing to try.
    static bool toolsInstalled()
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool", "xprop"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return false;
        }
        return true;
    }

    XDesktop()
    {
        // A program in another network namespace (a NetLab host) reaches
        // the X server only through its socket file in /tmp/.X11-unix,
        // which an X server started in any other namespace on the machine
        // replaces when it takes the same number: each one sees the number
        // as free, since the socket it checks lives in its own namespace.
        // Those that let Xvfb choose take the lowest numbers, so a desktop
        // tries numbers from high up, chosen by its process id; one that is
        // taken here makes Xvfb end, and the next is tried.
        for (int attempt = 0; attempt < kDisplayTries && m_display.isEmpty(); ++attempt) {
            const qint64 number =
                kFirstDisplay + (QCoreApplication::applicationPid() * kDisplayTries + attempt) % kDisplayCount;
            m_server.start(QStringLiteral("Xvfb"),
                           {QStringLiteral(":%1").arg(number), QStringLiteral("-displayfd"), QStringLiteral("1"),
                            QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            QByteArray named;
            if (m_server.waitForStarted(kWaitMs)
                && QTest::qWaitFor(
                    [&] {
                        named += m_server.readAllStandardOutput();
                        return named.contains('\n') || m_server.state() != QProcess::Running;
                    },
                    kWaitMs)
                && m_server.state() == QProcess::Running && !named.trimmed().isEmpty())
                m_display = QStringLiteral(":") + QString::fromLatin1(named.trimmed());
            else
                stop(m_server);
        }
        if (m_display.isEmpty()) {
            m_problem =
                QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
            return;
        }
        m_windowManager.setProcessEnvironment(env());
        // On a loaded machine the window manager has been seen to end at
        // once, saying nothing, now and then: it gets three tries, and each
        // failed one is told.
        for (int attempt = 1; attempt <= 3 && !m_ready; ++attempt) {
            m_windowManager.start(QStringLiteral("openbox"), {});
            m_ready = m_windowManager.waitForStarted(kWaitMs)
                      && QTest::qWaitFor(
                          [&] {
                              return m_windowManager.state() != QProcess::Running
                                     || run(QStringLiteral("xprop"),
                                            {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                                            .contains("window id");
                          },
                          kWaitMs)
                      && m_windowManager.state() == QProcess::Running;
            if (!m_ready) {
                m_windowManager.waitForFinished(1000);
                m_problem = QStringLiteral("no window manager on %1 (openbox %2, exit code %3, Xvfb %4): %5 / %6")
                                .arg(m_display, m_windowManager.state() == QProcess::Running ? QStringLiteral("running")
                                                                                             : QStringLiteral("ended"))
                                .arg(m_windowManager.exitCode())
                                .arg(m_server.state() == QProcess::Running ? QStringLiteral("running")
                                                                           : QStringLiteral("ended"),
                                     QString::fromLocal8Bit(m_windowManager.readAllStandardError()),
                                     QString::fromLocal8Bit(m_server.readAllStandardError()));
                qWarning("attempt %d: %s", attempt, qPrintable(m_problem));
                stop(m_windowManager);
            }
        }
    }

    ~XDesktop()
    {
        stop(m_windowManager);
        stop(m_server);
    }

    bool isReady() const { return m_ready; }
    // Why the desktop is not ready, for the test's failure message.
    QString problem() const { return m_problem; }
    QString display() const { return m_display; }

    // The environment of a program shown on this desktop.
    QProcessEnvironment env() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

    // The visible window whose caption is exactly `caption`, once it shows;
    // a count of unread lines in front of it, "(3) ", as the client's window
    // shows while nobody reads it, is no other caption.
    std::optional<QString> waitForWindow(const QString &caption) const
    {
        QString id;
        const bool shown = QTest::qWaitFor(
            [&] {
                const QByteArray found =
                    run(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         kUnreadCount + QRegularExpression::escape(caption) + QLatin1Char('$')});
                id = QString::fromLatin1(found.split('\n').first().trimmed());
                return !id.isEmpty();
            },
            kWaitMs);
        if (!shown)
            return std::nullopt;
        return id;
    }

    // Where a window stands on the screen, without its frame.
    QRect geometry(const QString &window) const
    {
        QRect rect;
        for (const QByteArray &line :
             run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
                 .split('\n')) {
            const QList<QByteArray> pair = line.split('=');
            if (pair.size() != 2)
                continue;
            const int value = pair.at(1).toInt();
            if (pair.at(0) == "X")
                rect.moveLeft(value);
            else if (pair.at(0) == "Y")
                rect.moveTop(value);
            else if (pair.at(0) == "WIDTH")
                rect.setWidth(value);
            else if (pair.at(0) == "HEIGHT")
                rect.setHeight(value);
        }
        return rect;
    }

    // Types keys into a window as a user would ("alt+f", "Return"), once
    // the window has the focus.
    bool typeKeys(const QString &window, const QStringList &keys) const
    {
        return intoWindow(window,
                          QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")} + keys);
    }

    // Types text into a window as a user would, each character as the key
    // that makes it, once the window has the focus.
    bool typeText(const QString &window, const QString &text) const
    {
        return intoWindow(window, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }

private:
    static inline const QString kUnreadCount = QStringLiteral("^(\\(\\d+\\) )?");

    // An xdotool action on a window, once the window has the focus.
    bool intoWindow(const QString &window, const QStringList &action) const
    {
        QProcess process;
        process.setProcessEnvironment(env());
        process.start(QStringLiteral("xdotool"),
                      QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), window} + action);
        return process.waitForFinished(kWaitMs) && process.exitCode() == 0;
    }

    QByteArray run(const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(env());
        process.start(program, arguments);
        if (!process.waitForFinished(kWaitMs))
            process.kill();
        return process.readAllStandardOutput();
    }

    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(kWaitMs))
            process.kill();
        process.waitForFinished(kWaitMs);
    }

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    QString m_problem;
    bool m_ready = false;
};
