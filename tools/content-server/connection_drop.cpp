/*
 * Finds one of the process's own sockets by its two ends and shuts it down. DropConnection walks
 * the descriptors in /proc/self/fd, Ends asks the kernel for both addresses of a socket, and
 * ToEndpoint turns them into comparable text and port. Where that folder cannot be opened, the
 * walk is empty and the result is false.
 */
#include "tools/content-server/connection_drop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <charconv>
#include <filesystem>

namespace quillora::content_server {
namespace {

struct Endpoint {
  std::string address;
  // Stays at -1 for families other than IPv4 and IPv6, so a Unix socket cannot match a real port.
  int port = -1;
};

Endpoint ToEndpoint(const sockaddr_storage& addr) {
  char text[INET6_ADDRSTRLEN] = {};
  Endpoint out;
  if (addr.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(addr);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    out.port = ntohs(v4.sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(addr);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    out.port = ntohs(v6.sin6_port);
  }
  out.address = text;
  return out;
}

bool Ends(int fd, Endpoint& local, Endpoint& peer) {
  sockaddr_storage addr{};
  socklen_t size = sizeof addr;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0) return false;
  local = ToEndpoint(addr);
  // getsockname overwrote size with the length it used, so the full buffer size is restored.
  size = sizeof addr;
  // A listening socket has no peer, so it fails here and is skipped.
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0) return false;
  peer = ToEndpoint(addr);
  return true;
}

}  // namespace

bool DropConnection(int localPort, const std::string& remoteAddress, int remotePort) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    const std::string name = entry.path().filename().string();
    int fd = -1;
    auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), fd);
    if (err != std::errc() || end != name.data() + name.size()) continue;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    Endpoint local, peer;
    if (!Ends(fd, local, peer)) continue;
    if (local.port == localPort && peer.port == remotePort && peer.address == remoteAddress) {
      // The descriptor is not closed, because its number still belongs to the HTTP library.
      return shutdown(fd, SHUT_RDWR) == 0;
    }
  }
  return false;
}

}  // namespace quillora::content_server
