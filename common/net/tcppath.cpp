/*
 * Asks the kernel about a connection through its descriptor, and turns a failed call or a
 * senseless value into 0.
 */
#include "common/net/tcppath.h"

#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace TcpPath {

qsizetype segmentBytes(qintptr descriptor)
{
    if (descriptor < 0)
        return 0;
    int bytes = 0;
    socklen_t length = sizeof bytes;
    if (::getsockopt(int(descriptor), IPPROTO_TCP, TCP_MAXSEG, &bytes, &length) != 0 || bytes <= 0)
        return 0;
    return bytes;
}

qint64 unreadBytes(qintptr descriptor)
{
    if (descriptor < 0)
        return 0;
    int bytes = 0;
    if (::ioctl(int(descriptor), FIONREAD, &bytes) != 0 || bytes < 0)
        return 0;
    return bytes;
}

qint64 unreadBytes(const QTcpSocket &socket)
{
    // A socket without a descriptor has -1 here, so the second part is 0 and only Qt's own buffer
    // counts.
    return socket.bytesAvailable() + unreadBytes(socket.socketDescriptor());
}

} // namespace TcpPath
