#pragma once
// A port on 127.0.0.1 kept taken without listening on it, for tests of a server that is down.
// Connecting to it is refused at once, as to a stopped server, and while it is held no other
// program on this machine picks it when it asks for a free port: a test run beside this one
// cannot start a server there and answer the requests meant for nobody (nor receive them).

namespace quillora::testing {

class PortHold {
 public:
  // Takes `port` (a server's port just after it stopped), or a free one for 0.
  explicit PortHold(int port = 0);
  ~PortHold();
  PortHold(const PortHold&) = delete;
  PortHold& operator=(const PortHold&) = delete;

  // False when the port could not be taken (another socket listens there).
  bool Held() const { return _fd >= 0; }
  int Port() const { return _port; }

 private:
  int _fd = -1;
  int _port = 0;
};

}  // namespace quillora::testing
