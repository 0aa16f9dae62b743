/*
 * Runs a throwaway PostgreSQL server in a temporary folder on a loopback port and creates new
 * databases on it on request. Shared() builds one instance on first use; the constructor finds the
 * programs and calls Start(), which makes the folder, runs initdb and then pg_ctl. A non-zero
 * _port marks a server that is up, and the destructor stops the server only then. Start and Exec
 * report a failure as false with its text in _error, and NewDatabase as an empty string.
 */
#include "tests/support/postgres_server.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "tests/support/port_hold.h"

namespace fs = std::filesystem;

namespace quillora::testing {
namespace {

// Run is only asked for initdb and pg_ctl, but pg_ctl launches postgres, so all three have to be
// there.
constexpr const char* kPrograms[] = {"initdb", "pg_ctl", "postgres"};
// PostgreSQL refuses to run as root, so a root process runs the programs as this user.
constexpr const char* kUnprivilegedUser = "nobody";

// Debian keeps each major version's programs in /usr/lib/postgresql/<version>/bin; the newest
// installed one.
std::string ProgramFolder() {
  // With an error code, a missing folder gives an empty loop instead of an exception, and the
  // result stays "".
  std::error_code ec;
  std::string best;
  int bestVersion = -1;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const std::string name = entry.path().filename().string();
    // Compared as numbers, since as text "9" would sort above "16". A name that does not start
    // with a number counts as 0 and loses to any real version.
    const int version = std::atoi(name.c_str());
    if (version > bestVersion && fs::exists(entry.path() / "bin" / "initdb", ec)) {
      bestVersion = version;
      best = (entry.path() / "bin").string();
    }
  }
  return best;
}

// Keeps the last 2000 bytes, where a failing program's final messages stand; a file that cannot be
// opened gives "".
std::string ReadTail(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string all = text.str();
  return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

}  // namespace

std::string PostgresServer::MissingPrograms() {
  const std::string bin = ProgramFolder();
  std::string missing;
  for (const char* program : kPrograms) {
    // Without a program folder the path would be "/initdb" at the root, so the empty check comes
    // first and lists each program as missing.
    if (bin.empty() || ::access((bin + "/" + program).c_str(), X_OK) != 0)
      missing += missing.empty() ? program : std::string(", ") + program;
  }
  if (missing.empty()) return "";
  return "PostgreSQL is not installed (" + missing +
         " missing below /usr/lib/postgresql/*/bin): scripts/setup installs it";
}

// Built on the first call and destroyed at normal process exit, which stops the server. A failed
// start is not tried again: later callers get the same instance.
PostgresServer& PostgresServer::Shared() {
  static PostgresServer server;
  return server;
}

PostgresServer::PostgresServer() : _bin(ProgramFolder()) {
  // Start may fail after making its folder. The log tails are already copied into _error by then,
  // so the folder can go.
  if (!Start() && !_folder.empty()) {
    std::error_code ec;
    fs::remove_all(_folder, ec);
  }
}

PostgresServer::~PostgresServer() {
  // An immediate stop skips the clean shutdown, which costs nothing as the data is deleted next.
  // The -w makes pg_ctl wait, so the folder is not removed under a running server.
  if (_port != 0)
    Run("pg_ctl", {"-D", _folder + "/data", "-m", "immediate", "-w", "stop"},
        _folder + "/stop.log");
  if (!_folder.empty()) {
    std::error_code ec;
    fs::remove_all(_folder, ec);
  }
}

// Runs one of the server's programs, as the unprivileged user when this process is root, with
// its output in `log`; its exit status, or -1.
int PostgresServer::Run(const std::string& program, const std::vector<std::string>& args,
                        const std::string& log) {
  std::vector<std::string> argv;
  // The "--" ends runuser's own options, so flags such as -D reach the program.
  if (::geteuid() == 0) argv = {"/usr/sbin/runuser", "-u", kUnprivilegedUser, "--"};
  argv.push_back(_bin + "/" + program);
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // Opened before runuser switches users, and in append mode so that repeated runs add to the
    // same log.
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
    }
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, STDIN_FILENO);
    // The server's programs look for their own files relative to nothing, but refuse a current
    // folder they cannot read.
    if (::chdir("/") != 0) ::_exit(126);
    // execv needs a null-terminated array of writable pointers. They point into argv, which stays
    // alive because a successful exec never returns.
    std::vector<char*> raw;
    for (auto& arg : argv) raw.push_back(arg.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait before the child has ended, so only EINTR tries again.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child that could not change folder or exec exits with 126 or 127, and one killed by a signal
  // gives -1, so comparing with 0 catches them all.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PostgresServer::Start() {
  if (!MissingPrograms().empty()) {
    _error = MissingPrograms();
    return false;
  }
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
  char pattern[] = "/tmp/quillora-postgres-XXXXXX";
  if (!::mkdtemp(pattern)) {
    _error = "cannot make a temporary folder";
    return false;
  }
  _folder = pattern;
  // mkdtemp opens the folder to its owner alone, so without the chown the unprivileged user could
  // not create the data folder in it.
  if (::geteuid() == 0) {
    const passwd* user = ::getpwnam(kUnprivilegedUser);
    if (!user || ::chown(_folder.c_str(), user->pw_uid, user->pw_gid) != 0) {
      _error = std::string("cannot hand ") + _folder + " to the user " + kUnprivilegedUser;
      return false;
    }
  }
  const std::string data = _folder + "/data";
  const std::string initLog = _folder + "/initdb.log";
  // With "-A trust" the server asks for no password, which is why the addresses from NewDatabase
  // carry only a user name.
  if (Run("initdb", {"-D", data, "-U", "postgres", "-A", "trust", "-E", "UTF8", "--no-sync"},
          initLog) != 0) {
    _error = "initdb failed: " + ReadTail(initLog);
    return false;
  }
  // A free port, let go just before the server takes it; another program may take it in
  // between, so a start that fails is tried on another port.
  const std::string serverLog = _folder + "/server.log";
  for (int attempt = 0; attempt < 3; ++attempt) {
    int port = 0;
    {
      PortHold hold;
      port = hold.Port();
    }
    // The empty socket directory setting leaves TCP as the only way in. Turning off fsync and its
    // companions gives up crash durability for speed, which suits data that is thrown away.
    const std::string settings = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port) +
                                 " -c unix_socket_directories= -c fsync=off"
                                 " -c synchronous_commit=off -c full_page_writes=off"
                                 " -c max_connections=200";
    // The -w waits until the server accepts connections, for at most 60 seconds, so _port is set
    // only once it can be used.
    if (Run("pg_ctl", {"-D", data, "-l", serverLog, "-w", "-t", "60", "-o", settings, "start"},
            _folder + "/pg_ctl.log") == 0) {
      _port = port;
      return true;
    }
  }
  _error = "the PostgreSQL server did not start: " + ReadTail(serverLog) +
           ReadTail(_folder + "/pg_ctl.log");
  return false;
}

bool PostgresServer::Exec(const std::string& url, const std::string& sql) {
  // PQfinish has to run even for a connection that failed; the deleters cover each return, and the
  // result is cleared before its connection closes.
  std::unique_ptr<PGconn, void (*)(PGconn*)> connection(PQconnectdb(url.c_str()), PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    _error = "cannot connect: " + std::string(PQerrorMessage(connection.get()));
    return false;
  }
  std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(connection.get(), sql.c_str()),
                                                        PQclear);
  const auto status = PQresultStatus(result.get());
  // PGRES_COMMAND_OK is the answer to statements without rows, such as CREATE DATABASE, and
  // PGRES_TUPLES_OK to queries.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    _error = sql + ": " + PQerrorMessage(connection.get());
    return false;
  }
  return true;
}

std::string PostgresServer::NewDatabase() {
  if (!Running()) return "";
  const std::string base = "postgresql://postgres@127.0.0.1:" + std::to_string(_port) + "/";
  // Counted up before the attempt, so names run test_1, test_2 and a failed one is not used again.
  const std::string name = "test_" + std::to_string(++_databases);
  if (!Exec(base + "postgres", "CREATE DATABASE " + name)) return "";
  return base + name;
}

}  // namespace quillora::testing
