#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Drives modal dialogs from a test: runs an action on the next modal window
// that comes up (other than `except`), from the event loop that window runs.
// The action must close the window it was given, or the test hangs until its
// own timeout; it should record what it saw and check it after exec returns.
inline void onNextModal(std::function<void(QWidget *)> action, QWidget *except = nullptr)
{
    // Far longer than any dialog takes to come up, even on a loaded machine.
    constexpr qint64 kGiveUpMs = 20000;
    constexpr int kPollMs = 10;

    auto *poll = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const QPointer<QWidget> skip(except);
    poll->setInterval(kPollMs);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, skip, except, action] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool found = modal && modal != except && (!skip || modal != skip.data());
        if (!found && clock->elapsed() < kGiveUpMs)
            return;
        poll->stop();
        poll->deleteLater();
        if (found)
            action(modal);
        else
            qWarning("No modal window came up");
    });
    poll->start();
}

// Closes every modal window other than `except` that comes up while it
// lives, and keeps what each one said: its caption, then the text of its
// labels. For a step that may or may not bring up a message, so that an
// unexpected one is seen and the test fails instead of hanging on it.
class ModalCatcher
{
public:
    explicit ModalCatcher(QWidget *except = nullptr)
        : m_except(except)
    {
        constexpr int kPollMs = 10;
        m_poll.setInterval(kPollMs);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == m_except)
                return;
            QStringList said{modal->windowTitle()};
            for (const QLabel *label : modal->findChildren<QLabel *>())
                said.append(label->text());
            seen.append(said);
            modal->close();
        });
        m_poll.start();
    }

    QList<QStringList> seen;

private:
    QPointer<QWidget> m_except;
    QTimer m_poll;
};
