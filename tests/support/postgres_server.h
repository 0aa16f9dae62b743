#pragma once
// A PostgreSQL server of the test program's own, from Debian's postgresql package: initdb into
// a temporary folder and pg_ctl on a free port of 127.0.0.1, with no socket file and no fsync.
// When the tests run as root the server runs as the unprivileged user "nobody" (PostgreSQL
// refuses root). One server per test program, started on first use and stopped at exit; each
// test takes a new empty database on it.
//
//   if (auto missing = PostgresServer::MissingPrograms(); !missing.empty()) GTEST_SKIP() <<
//   missing; std::string url = PostgresServer::Shared().NewDatabase();

#include <string>
#include <vector>

namespace quillora::testing {

class PostgresServer {
 public:
  // Empty when initdb, pg_ctl and postgres are installed; otherwise which are missing, as the
  // reason to skip a test with.
  static std::string MissingPrograms();
  // The program's server, started on the first call; a start that failed fails every test
  // that asks (Error says why).
  static PostgresServer& Shared();

  bool Running() const { return _port != 0; }
  const std::string& Error() const { return _error; }
  int Port() const { return _port; }
  // A new, empty database; its URL (postgresql://postgres@127.0.0.1:PORT/NAME). Empty, with
  // Error set, when it could not be made.
  std::string NewDatabase();
  // Runs `sql` on the database of `url`; false with Error set.
  bool Exec(const std::string& url, const std::string& sql);

  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

 private:
  PostgresServer();
  bool Start();
  int Run(const std::string& program, const std::vector<std::string>& args, const std::string& log);

  std::string _bin;     // the folder of initdb, pg_ctl and postgres
  std::string _folder;  // removed with the server
  std::string _error;
  int _port = 0;
  int _databases = 0;
};

}  // namespace quillora::testing
