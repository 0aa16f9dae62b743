#pragma once
// Pieces of a deployment, run for real on 127.0.0.1 by the tests: content server programs,
// nginx with the shipped front configuration (deploy/nginx/quillora.conf), and the app's
// headless start.

#include <sys/types.h>

#include <string>
#include <vector>

namespace quillora::deploy::testing {

// A fresh folder under /tmp that every user may read (nginx's workers run as nobody under
// root), removed with its contents when the object goes.
class OpenFolder {
 public:
  OpenFolder();
  ~OpenFolder();
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
};

// A quillora-content-server program on a free port of 127.0.0.1, stopped by SIGTERM when the
// object goes.
class ServerProcess {
 public:
  ServerProcess(const std::string& root, const std::string& db);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  int Port() const { return _port; }  // 0 when it did not start
  const std::string& Output() const { return _output; }

 private:
  pid_t _pid = -1;
  int _port = 0;
  std::string _output;
};

// nginx with deploy/nginx/quillora.conf filled in for `contentRoot`, `webSite` and the
// servers on `serverPorts`, in a prefix of its own below `folder`.
class NginxFront {
 public:
  static std::string MissingProgram();  // empty when nginx is installed
  NginxFront(const std::string& folder, const std::string& contentRoot, const std::string& webSite,
             const std::vector<int>& serverPorts);
  ~NginxFront();
  NginxFront(const NginxFront&) = delete;
  NginxFront& operator=(const NginxFront&) = delete;
  int Port() const { return _port; }  // 0 when it did not start; Error says why
  const std::string& Error() const { return _error; }
  std::string AccessLog() const;

 private:
  std::string _prefix;
  pid_t _pid = -1;
  int _port = 0;
  std::string _error;
};

struct AppRun {
  int exitCode = -1;
  std::string out, err;
};
// The app's headless start with `args`, its output kept.
AppRun RunHeadless(const std::vector<std::string>& args, const std::string& scratch);

std::string ReadAll(const std::string& path);

}  // namespace quillora::deploy::testing
