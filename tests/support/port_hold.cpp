#include "tests/support/port_hold.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillora::testing {

PortHold::PortHold(int port) {
  _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (_fd < 0) return;
  // The stopped server's own connections may linger in TIME_WAIT on the port; the address
  // reuse flag lets the hold in beside them. A bound socket with that flag still keeps every
  // request for a free port away from this one.
  int yes = 1;
  ::setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t length = sizeof address;
  if (::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(_fd);
    _fd = -1;
    return;
  }
  _port = ntohs(address.sin_port);
}

PortHold::~PortHold() {
  if (_fd >= 0) ::close(_fd);
}

}  // namespace quillora::testing
