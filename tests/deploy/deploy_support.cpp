/*
 * Runs real programs as child processes for the deploy tests and stops them again. Spawn forks and
 * execs with output going to a log or a pipe. ServerProcess reads its port from the first line on
 * that pipe, NginxFront writes a filled-in configuration and polls until its port accepts, and
 * RunHeadless reads a run to its end. The two process classes keep the pid and stop the child in
 * their destructors; a front needs its servers' ports, so the servers start first.
 */
#include "tests/deploy/deploy_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "tests/support/port_hold.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace quillora::deploy::testing {
namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";

// Starts `argv` with stdout and stderr into `log` (or a pipe for stdout when `pipeOut`).
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log, int* pipeOut) {
  int fds[2] = {-1, -1};
  if (pipeOut && ::pipe(fds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
    }
    // The pipe goes on after the log, so it takes over stdout alone and stderr stays in the log.
    if (pipeOut) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
    }
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, STDIN_FILENO);
    std::vector<char*> raw;
    for (const auto& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  // The parent gives up its write end, or reading the pipe would never reach end of file after the
  // child exits.
  if (pipeOut) {
    ::close(fds[1]);
    *pipeOut = fds[0];
  }
  // This is -1 when the fork failed. A failed exec is not seen here: the child then exits with
  // 127.
  return child;
}

// Waits after the SIGTERM, so the child is gone and reaped on return. A pid of 0 or -1 is left
// alone, since kill would take it for a whole group of processes.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Searches from the start after each replacement, so the value must not contain the token or the
// loop would never end.
std::string Replaced(std::string text, const std::string& token, const std::string& value) {
  for (size_t at; (at = text.find(token)) != std::string::npos;)
    text.replace(at, token.size(), value);
  return text;
}

}  // namespace

std::string ReadAll(const std::string& path) {
  return quillora::testing::ReadFile(path);
}

OpenFolder::OpenFolder() {
  char pattern[] = "/tmp/quillora-deploy-XXXXXX";
  if (::mkdtemp(pattern)) {
    // mkdtemp fills in the X's and makes a folder only its owner can enter, hence the added
    // rights. On failure _path stays empty and the destructor removes nothing.
    _path = pattern;
    fs::permissions(_path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  }
}

OpenFolder::~OpenFolder() {
  std::error_code ec;
  if (!_path.empty()) fs::remove_all(_path, ec);
}

ServerProcess::ServerProcess(const std::string& root, const std::string& db) {
  int out = -1;
  _pid =
      Spawn({QUILLORA_CONTENT_SERVER_BINARY, "--root", root, "--db", db, "--port", "0", "--quiet"},
            "/dev/null", &out);
  if (_pid < 0) return;
  // Its first line names the address it took: "... serving ROOT on http://127.0.0.1:PORT".
  FILE* stream = ::fdopen(out, "r");
  char line[4096];
  // Blocks until the server prints a line or its stdout closes; a server that exits early gives no
  // line, and _port stays 0.
  if (stream && std::fgets(line, sizeof line, stream)) {
    _output = line;
    std::smatch port;
    if (std::regex_search(_output, port, std::regex(R"(http://127\.0\.0\.1:(\d+))")))
      _port = std::stoi(port[1]);
  }
  if (stream) std::fclose(stream);
}

ServerProcess::~ServerProcess() {
  Stop(_pid);
}

std::string NginxFront::MissingProgram() {
  if (::access(kNginx, X_OK) == 0) return "";
  return std::string("nginx is not installed (no ") + kNginx + "): scripts/setup installs it";
}

NginxFront::NginxFront(const std::string& folder, const std::string& contentRoot,
                       const std::string& webSite, const std::vector<int>& serverPorts) {
  _prefix = folder + "/nginx";
  fs::create_directories(_prefix + "/temp");
  // The workers run as nobody under root and write the temporary files of large bodies.
  fs::permissions(_prefix + "/temp", fs::perms::all);
  std::string servers;
  for (int port : serverPorts) servers += "server 127.0.0.1:" + std::to_string(port) + ";\n    ";
  const std::string site =
      ReadAll(std::string(QUILLORA_SOURCE_DIR) + "/deploy/nginx/quillora.conf");
  for (int attempt = 0; attempt < 3 && _port == 0; ++attempt) {
    int port = 0;
    {
      // The hold ends with this block so that nginx can bind the port. Something else may take it
      // first, and the next attempt then picks a port anew.
      quillora::testing::PortHold hold;
      port = hold.Port();
    }
    std::string filled = Replaced(site, "@LISTEN@", "127.0.0.1:" + std::to_string(port));
    filled = Replaced(filled, "@CONTENT_ROOT@", contentRoot);
    filled = Replaced(filled, "@WEB_SITE@", webSite);
    filled = Replaced(filled, "@SERVERS@", servers);
    std::ofstream(_prefix + "/quillora.conf") << filled;
    // The main file a Debian machine has in /etc/nginx/nginx.conf, cut to what a test needs: a
    // pid file, logs and temporary folders of its own.
    const std::string t = _prefix + "/temp/";
    // With the daemon off, nginx stays the very child that was forked, so _pid serves both the
    // exit check below and the stop in the destructor.
    std::ofstream(_prefix + "/nginx.conf")
        << (::geteuid() == 0 ? "user nobody nogroup;\n" : "") << "daemon off;\n"
        << "worker_processes 2;\n"
        << "pid " << _prefix << "/nginx.pid;\n"
        << "error_log " << _prefix << "/error.log;\n"
        << "events { worker_connections 512; }\n"
        << "http {\n"
        << "  include /etc/nginx/mime.types;\n"
        << "  default_type application/octet-stream;\n"
        << "  access_log " << _prefix << "/access.log;\n"
        << "  client_body_temp_path " << t << "body;\n"
        << "  proxy_temp_path " << t << "proxy;\n"
        << "  fastcgi_temp_path " << t << "fastcgi;\n"
        << "  uwsgi_temp_path " << t << "uwsgi;\n"
        << "  scgi_temp_path " << t << "scgi;\n"
        << "  include " << _prefix << "/quillora.conf;\n"
        << "}\n";
    _pid =
        Spawn({kNginx, "-p", _prefix, "-c", _prefix + "/nginx.conf", "-e", _prefix + "/error.log"},
              _prefix + "/output.log", nullptr);
    // Ready when it accepts; gone when the configuration or the port was refused.
    for (int i = 0; i < 1000; ++i) {
      int status = 0;
      // WNOHANG gives 0 while nginx runs. Once it has exited, the pid is reaped and set to -1 so
      // that the destructor does not signal it.
      if (::waitpid(_pid, &status, WNOHANG) == _pid) {
        _pid = -1;
        break;
      }
      if (Accepts(port)) {
        _port = port;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (_port == 0) _error = ReadAll(_prefix + "/error.log") + ReadAll(_prefix + "/output.log");
}

NginxFront::~NginxFront() {
  Stop(_pid);
}

std::string NginxFront::AccessLog() const {
  return ReadAll(_prefix + "/access.log");
}

AppRun RunHeadless(const std::vector<std::string>& args, const std::string& scratch) {
  std::vector<std::string> argv{QUILLORA_APP_BINARY, "--headless"};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string out = scratch + "/app.out";
  std::error_code ec;
  fs::remove(out, ec);
  AppRun run;
  int pipe = -1;
  const pid_t child = Spawn(argv, scratch + "/app.err", &pipe);
  if (child < 0) return run;
  FILE* stream = ::fdopen(pipe, "r");
  // The output is read to its end before the wait, since an app blocked on a full pipe would never
  // exit.
  char buffer[4096];
  while (stream && std::fgets(buffer, sizeof buffer, stream)) run.out += buffer;
  if (stream) std::fclose(stream);
  int status = 0;
  // exitCode stays -1 when a signal ended the app; a failed exec shows as 127.
  if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
    run.exitCode = WEXITSTATUS(status);
  run.err = ReadAll(scratch + "/app.err");
  return run;
}

}  // namespace quillora::deploy::testing
