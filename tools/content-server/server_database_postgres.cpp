// The PostgreSQL store (libpq). The tables mean what the SQLite ones mean:
//   reviews (challenge_id, great, bad): one row per challenge with its two counts;
//   events (seq, event_id UNIQUE, name, body, received_at): one row per event id, seq giving
//   the arrival order.
// A pool of connections, each opened on first need and used by one request at a time; a
// connection that broke is reset for the next request. Every write is one
// statement, so it is atomic on its own: a review is an upsert that answers the totals after
// it, a batch one INSERT ... ON CONFLICT DO NOTHING over all its events. Several servers may
// share the database: the tables are made under an advisory lock, so servers starting at the
// same moment do not race on them.

#include <libpq-fe.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/content-server/server_database.h"

namespace quillora::content_server {
namespace {

// Any number, the same in every server: the key of the lock the schema is made under.
constexpr const char* kSchema = R"sql(
SELECT pg_advisory_xact_lock(74190412);
CREATE TABLE IF NOT EXISTS reviews (
  challenge_id INTEGER PRIMARY KEY,
  great BIGINT NOT NULL DEFAULT 0,
  bad BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS events (
  seq BIGSERIAL PRIMARY KEY,
  event_id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  body TEXT NOT NULL,
  received_at TIMESTAMPTZ NOT NULL DEFAULT now()
);
)sql";

constexpr const char* kAddReview =
    "INSERT INTO reviews (challenge_id, great, bad) VALUES ($1::integer, $2::bigint, $3::bigint) "
    "ON CONFLICT (challenge_id) DO UPDATE SET "
    "great = reviews.great + excluded.great, bad = reviews.bad + excluded.bad "
    "RETURNING great, bad";
constexpr const char* kReviews = "SELECT great, bad FROM reviews WHERE challenge_id = $1::integer";
// $1: a JSON list of [id, name, body] lists, in the order the batch listed them. Batches are
// stored one at a time (a transaction-scoped advisory lock, taken before the first row): two
// batches holding the same ids in different orders would otherwise each wait on the other's
// not yet committed rows, a deadlock that the server can only retry.
constexpr const char* kStoreEvents =
    "WITH one_batch_at_a_time AS (SELECT pg_advisory_xact_lock(7468210) AS locked) "
    "INSERT INTO events (event_id, name, body) "
    "SELECT e->>0, e->>1, e->>2 FROM one_batch_at_a_time, "
    "json_array_elements($1::json) WITH ORDINALITY AS t(e, n) "
    "ORDER BY n "
    "ON CONFLICT (event_id) DO NOTHING";
constexpr const char* kAllEvents = "SELECT event_id, name, body FROM events ORDER BY seq";
constexpr const char* kNamedEvents =
    "SELECT event_id, name, body FROM events WHERE name = $1 ORDER BY seq";
// One page: the next events after seq $1 (only those named $3 when $4 is true) whose bytes
// before them come to less than $2, out of the next 1,000 at most.
constexpr const char* kEventPage =
    "SELECT seq, event_id, name, body FROM ("
    " SELECT seq, event_id, name, body,"
    "  sum(octet_length(body)) OVER (ORDER BY seq) - octet_length(body) AS before FROM ("
    "   SELECT seq, event_id, name, body FROM events"
    "   WHERE seq > $1::bigint AND (NOT $4::boolean OR name = $3::text)"
    "   ORDER BY seq LIMIT 1000) AS following) AS page "
    "WHERE before < $2::bigint ORDER BY seq";

struct ResultFree {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Two writers whose batches share ids can each wait on the other's row; PostgreSQL ends one of
// them, which is then run again.
bool WorthRetrying(const PGresult* result) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  if (!state) return false;
  const std::string code = state;
  return code == "40P01" || code == "40001";  // deadlock, serialization failure
}

int64_t Int(const PGresult* result, int row, int column) {
  return std::strtoll(PQgetvalue(result, row, column), nullptr, 10);
}

std::string Text(const PGresult* result, int row, int column) {
  return std::string(PQgetvalue(result, row, column),
                     static_cast<size_t>(PQgetlength(result, row, column)));
}

class PostgresDatabase final : public ServerDatabase {
 public:
  PostgresDatabase(std::string url, int connections)
      : _url(std::move(url)), _limit(std::max(1, connections)) {}
  ~PostgresDatabase() override {
    for (PGconn* connection : _idle) PQfinish(connection);
  }
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  // Opens the first connection and makes the tables; false with the reason.
  bool SetUp(std::string* error) {
    PGconn* connection = Connect(error);
    if (!connection) return false;
    Result result(PQexec(connection, (std::string("BEGIN;") + kSchema + "COMMIT;").c_str()));
    const bool ok = PQresultStatus(result.get()) == PGRES_COMMAND_OK;
    if (!ok && error)
      *error = "cannot set up the PostgreSQL database: " + std::string(PQerrorMessage(connection));
    Give(connection);
    return ok;
  }

  std::optional<ReviewCounts> AddReview(int32_t challengeId, bool great) override {
    const std::string id = std::to_string(challengeId);
    auto result = Run(kAddReview, {id, great ? "1" : "0", great ? "0" : "1"}, PGRES_TUPLES_OK);
    if (!result || PQntuples(result.get()) != 1) return std::nullopt;
    return ReviewCounts{Int(result.get(), 0, 0), Int(result.get(), 0, 1)};
  }

  std::optional<ReviewCounts> Reviews(int32_t challengeId) override {
    auto result = Run(kReviews, {std::to_string(challengeId)}, PGRES_TUPLES_OK);
    if (!result) return std::nullopt;
    if (PQntuples(result.get()) == 0) return ReviewCounts{};
    return ReviewCounts{Int(result.get(), 0, 0), Int(result.get(), 0, 1)};
  }

  std::optional<StoreResult> StoreEvents(const std::vector<StoredEvent>& events) override {
    if (events.empty()) return StoreResult{};
    nlohmann::json list = nlohmann::json::array();
    for (const auto& event : events) list.push_back({event.id, event.name, event.json});
    auto result = Run(kStoreEvents, {list.dump()}, PGRES_COMMAND_OK);
    if (!result) return std::nullopt;
    const int accepted = std::atoi(PQcmdTuples(result.get()));
    return StoreResult{accepted, static_cast<int>(events.size()) - accepted};
  }

  std::optional<EventPage> EventsAfter(const std::optional<std::string>& name, int64_t after,
                                       std::size_t maxBytes) override {
    auto result =
        Run(kEventPage,
            {std::to_string(after), std::to_string(maxBytes), name.value_or(""), name ? "t" : "f"},
            PGRES_TUPLES_OK);
    if (!result) return std::nullopt;
    EventPage page;
    page.next = after;
    const int rows = PQntuples(result.get());
    for (int row = 0; row < rows; ++row) {
      page.next = Int(result.get(), row, 0);
      page.events.push_back(
          {Text(result.get(), row, 1), Text(result.get(), row, 2), Text(result.get(), row, 3)});
    }
    return page;
  }

  std::optional<std::vector<StoredEvent>> Events(const std::optional<std::string>& name) override {
    auto result =
        name ? Run(kNamedEvents, {*name}, PGRES_TUPLES_OK) : Run(kAllEvents, {}, PGRES_TUPLES_OK);
    if (!result) return std::nullopt;
    std::vector<StoredEvent> out;
    const int rows = PQntuples(result.get());
    out.reserve(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
      out.push_back(
          {Text(result.get(), row, 0), Text(result.get(), row, 1), Text(result.get(), row, 2)});
    }
    return out;
  }

 private:
  PGconn* Connect(std::string* error) {
    PGconn* connection = PQconnectdb(_url.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
      // The URL may carry a password: the reason is libpq's, the URL is not repeated.
      if (error)
        *error =
            "cannot connect to the PostgreSQL database: " + std::string(PQerrorMessage(connection));
      PQfinish(connection);
      return nullptr;
    }
    // The server's notices ("relation already exists, skipping") are not the log's business.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return connection;
  }

  // An idle connection, a new one while fewer than the limit exist, or the next one given back.
  PGconn* Take() {
    std::unique_lock lock(_mutex);
    _returned.wait(lock, [&] { return !_idle.empty() || _open < _limit; });
    if (!_idle.empty()) {
      PGconn* connection = _idle.back();
      _idle.pop_back();
      return connection;
    }
    ++_open;
    lock.unlock();
    PGconn* connection = Connect(nullptr);
    if (!connection) {
      lock.lock();
      --_open;
      _returned.notify_one();
    }
    return connection;
  }

  void Give(PGconn* connection) {
    {
      std::lock_guard lock(_mutex);
      _idle.push_back(connection);
    }
    _returned.notify_one();
  }

  // Runs one statement with text parameters; the result when its status is `want`. A statement
  // on a connection that broke is not sent again (a review might have been counted before the
  // reply was lost): the connection is reset for the next one, and this one fails.
  Result Run(const char* sql, const std::vector<std::string>& params, ExecStatusType want) {
    std::vector<const char*> values;
    for (const auto& param : params) values.push_back(param.c_str());
    PGconn* connection = Take();
    if (!connection) return nullptr;
    Result result;
    for (int attempt = 0; attempt < 5; ++attempt) {
      result.reset(PQexecParams(connection, sql, static_cast<int>(values.size()), nullptr,
                                values.data(), nullptr, nullptr, 0));
      if (PQresultStatus(result.get()) == want || !WorthRetrying(result.get())) break;
    }
    if (PQstatus(connection) == CONNECTION_BAD) PQreset(connection);
    Give(connection);
    if (PQresultStatus(result.get()) != want) return nullptr;
    return result;
  }

  const std::string _url;
  const int _limit;
  std::mutex _mutex;
  std::condition_variable _returned;
  std::vector<PGconn*> _idle;  // owned
  int _open = 0;               // connections in existence, idle or in use
};

}  // namespace

std::unique_ptr<ServerDatabase> OpenPostgresDatabase(const std::string& url, int connections,
                                                     std::string* error) {
  auto db = std::make_unique<PostgresDatabase>(url, connections);
  if (!db->SetUp(error)) return nullptr;
  return db;
}

}  // namespace quillora::content_server
