#pragma once
// Ends one of this process's server connections without a reply, for the "drop" fault.
// The HTTP library does not hand its sockets to request handlers, so the socket is found by
// its two ends: the local port the request came in on and the client's address and port.

#include <string>

namespace quillora::content_server {

// Shuts down both directions of that connection; the library then fails its write and closes
// it, and the client sees the connection end with no reply. False when no socket matches.
bool DropConnection(int localPort, const std::string& remoteAddress, int remotePort);

}  // namespace quillora::content_server
