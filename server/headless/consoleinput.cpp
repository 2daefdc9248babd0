#include "server/headless/consoleinput.h"

#include "common/net/protocol.h"

#include <QSocketNotifier>

#include <unistd.h>

namespace {

// A line is refused rather than cut once it cannot be one message: four
// UTF-8 bytes may make one character, so the bound in bytes is generous.
constexpr qsizetype kMaxLineBytes = 4 * Wire::MaxTextLength;

} // namespace

ConsoleInput::ConsoleInput(int fileDescriptor, QObject *parent)
    : QObject(parent)
    , m_fd(fileDescriptor)
{
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ConsoleInput::readAvailable);
}

void ConsoleInput::readAvailable()
{
    char buffer[4096];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n <= 0) {
        // End of input (or an input that cannot be read): nothing more will
        // come, and a notifier left on would fire for ever.
        m_notifier->setEnabled(false);
        return;
    }
    m_pending.append(buffer, n);
    takeLines();
}

void ConsoleInput::takeLines()
{
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (m_skippingLongLine) {
            m_skippingLongLine = false;
            continue;
        }
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        if (text.size() > Wire::MaxTextLength)
            Q_EMIT lineRefused();
        else
            Q_EMIT lineEntered(text);
    }
    if (m_pending.size() > kMaxLineBytes) {
        m_pending.clear();
        if (!m_skippingLongLine)
            Q_EMIT lineRefused();
        m_skippingLongLine = true;
    }
}
