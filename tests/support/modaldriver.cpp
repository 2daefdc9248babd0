/*
 * Polls for the active modal window with timers, which keep firing inside the nested event loop of
 * a blocking exec(). Each onNext() or expect() call owns a one-shot timer that ends on a match or
 * a timeout, while closeEvery() shares one timer that runs on. Results collect in the members that
 * seen(), missed() and closed() return.
 */
#include "tests/support/modaldriver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>

#include <memory>

void ModalDriver::onNext(std::function<void(QWidget *)> action, QWidget *except)
{
    // Far longer than any dialog takes to come up, even on a loaded machine.
    constexpr qint64 kGiveUpMs = 20000;
    constexpr int kNextPollMs = 10;

    auto *poll = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const QPointer<QWidget> skip(except);
    poll->setInterval(kNextPollMs);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, skip, except, action] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool found = modal && modal != except && (!skip || modal != skip.data());
        if (!found && clock->elapsed() < kGiveUpMs)
            return;
        // Stopped before acting, because the action may run an event loop in which another tick
        // would call it again. Deletion is deferred since this lambda belongs to the timer's own
        // connection.
        poll->stop();
        poll->deleteLater();
        if (found)
            action(modal);
        else
            qWarning("No modal window came up");
    });
    poll->start();
}

void ModalDriver::closeEvery(QWidget *except)
{
    // The same poll as the catcher always had: a window is closed within
    // one interval of coming up.
    constexpr int kClosePollMs = 10;
    m_closeExcept = except;
    m_closer.setInterval(kClosePollMs);
    // Without this, a second call would leave two handlers connected, both recording and closing
    // windows.
    m_closer.disconnect();
    connect(&m_closer, &QTimer::timeout, this, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_closeExcept)
            return;
        QStringList said{modal->windowTitle()};
        for (const QLabel *label : modal->findChildren<QLabel *>())
            said.append(label->text());
        // The texts are gathered before close(), which may destroy the window and its labels.
        m_closed.append(said);
        modal->close();
    });
    m_closer.start();
}

void ModalDriver::expect(const QString &label, std::function<bool(QWidget *)> matches,
                         std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer(this);
    timer->setInterval(kPollMs);
    // The time runs from this call, not from the step that opens the dialog. A match is tested
    // before the deadline, so a dialog found on the last tick is still acted upon.
    const QDeadlineTimer deadline(kOpenTimeoutMs);
    connect(timer, &QTimer::timeout, this, [this, timer, label, deadline, matches, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && matches(modal)) {
            // Done before acting: the act may run a dialog's event loop.
            timer->stop();
            timer->deleteLater();
            m_seen.append(label);
            act(modal);
            return;
        }
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            m_missed.append(label);
            // The cast gives null when no modal window is open or when it is not a QDialog; then
            // nothing is rejected.
            if (auto *stray = qobject_cast<QDialog *>(modal))
                stray->reject();
        }
    });
    timer->start();
}
