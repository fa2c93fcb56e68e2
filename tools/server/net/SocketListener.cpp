/*
 * Prepares accepted sockets for sessions that do their own reading and writing, and tells who is
 * at the far end of one.
 */
#include "SocketListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tolvar::server {

void SocketListener::incomingConnection(qintptr descriptor) {
    const int fd = int(descriptor);
    const int flags = ::fcntl(fd, F_GETFL);
    // A descriptor that nobody takes or that would block is closed here; after accepted(fd) it
    // belongs to the receiver.
    if (!accepted || flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(fd);
        return;
    }
    accepted(fd);
}

QHostAddress peerAddress(int descriptor, quint16* port) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    auto* address = reinterpret_cast<sockaddr*>(&storage);
    if (::getpeername(descriptor, address, &length) != 0)
        return {};
    QHostAddress result(address);
    // Other address families leave port untouched, so the caller presets it.
    if (port) {
        if (address->sa_family == AF_INET)
            *port = ntohs(reinterpret_cast<sockaddr_in*>(address)->sin_port);
        else if (address->sa_family == AF_INET6)
            *port = ntohs(reinterpret_cast<sockaddr_in6*>(address)->sin6_port);
    }
    return result;
}

} // namespace tolvar::server
