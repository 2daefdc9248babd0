#include "server/core/socketsend.h"

#include <QTcpSocket>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/socket.h>
#endif

namespace SocketSend {

qsizetype sendSome(QTcpSocket &socket, qintptr descriptor, const QByteArray &data, qsizetype offset)
{
    const qsizetype left = data.size() - offset;
    if (left <= 0)
        return 0;
#ifdef Q_OS_LINUX
    // Straight to the system: a buffered QTcpSocket write would switch the
    // socket's write notifier on and off around every message (with a
    // thousand clients that costs more than the send), and its buffer
    // would copy what the system does not take, per client.
    if (descriptor >= 0) {
        ssize_t sent = 0;
        do {
            sent = ::send(int(descriptor), data.constData() + offset, size_t(left), MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (sent < 0 && errno == EINTR);
        return sent > 0 ? qsizetype(sent) : 0;
    }
#else
    Q_UNUSED(descriptor)
#endif
    // Elsewhere the socket's own buffer takes it all and hands it on.
    socket.write(data.constData() + offset, left);
    socket.flush();
    return left;
}

} // namespace SocketSend
