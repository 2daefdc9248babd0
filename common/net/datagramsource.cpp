/*
 * Sends one UDP datagram from a chosen source address. On Linux, when both addresses are IPv4 and
 * the socket has a descriptor, sendmsg is called on it directly, with the source in an IP_PKTINFO
 * control message. In every other case QUdpSocket writes the datagram and `from` has no effect.
 */
#include "common/net/datagramsource.h"

#include <QUdpSocket>

#if defined(Q_OS_LINUX)
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace DatagramSource {

bool send(QUdpSocket &socket, const QByteArray &data, const QHostAddress &from, const QHostAddress &to, quint16 port)
{
#if defined(Q_OS_LINUX)
    bool fromIpv4 = false;
    bool toIpv4 = false;
    const quint32 source = from.toIPv4Address(&fromIpv4);
    const quint32 destination = to.toIPv4Address(&toIpv4);
    if (fromIpv4 && toIpv4 && socket.socketDescriptor() >= 0) {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        target.sin_addr.s_addr = htonl(destination);

        iovec payload{const_cast<char *>(data.constData()), std::size_t(data.size())};
        // Aligned as a cmsghdr because CMSG_FIRSTHDR returns a pointer into this buffer, and the
        // header is written through it.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr message{};
        message.msg_name = &target;
        message.msg_namelen = sizeof target;
        message.msg_iov = &payload;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        // ipi_ifindex stays 0, so this fixes the source address but no interface.
        info.ipi_spec_dst.s_addr = htonl(source);
        std::memcpy(CMSG_DATA(header), &info, sizeof info);

        // MSG_DONTWAIT makes a full send buffer fail at once instead of blocking the thread; only
        // a call interrupted by a signal is repeated.
        ssize_t sent = -1;
        do {
            sent = ::sendmsg(int(socket.socketDescriptor()), &message, MSG_DONTWAIT);
        } while (sent < 0 && errno == EINTR);
        return sent == data.size();
    }
#else
    Q_UNUSED(from)
#endif
    return socket.writeDatagram(data, to, port) == data.size();
}

} // namespace DatagramSource
