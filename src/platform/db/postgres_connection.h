// A connection to PostgreSQL through libpq, in pipeline mode. Parameterised
// statements are prepared once and kept by their SQL text; a SELECT sent
// through query() is read through a server-side cursor, short reads come
// back whole in one round trip; a long read has its next batch on the way
// while the reader handles the one in hand. Inside a transaction every
// statement but a short read runs under a savepoint, so a failed one leaves
// the transaction usable. A transaction's BEGIN, held writes and a nested
// level's savepoint travel with the next round trip.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/postgres_pipeline.h"

namespace velt1::db {

std::unique_ptr<Connection> openPostgres(const std::string& url, DbError& error, const ConnectOptions& options);

class PostgresRows;

class PostgresConnection final : public Connection {
 public:
  // Rows a cursor hands over per FETCH.
  static constexpr int kFetchBatch = 500;
  // Prepared statements kept per connection.
  static constexpr std::size_t kPreparedCapacity = 100;

  // url is kept to open the session again after the server dropped it.
  PostgresConnection(PGconn* conn, std::string url, const ConnectOptions& options);
  ~PostgresConnection() override;
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  const Dialect& dialect() const override { return dialect_; }
  DbError execute(std::string_view sql, std::span<const Value> params = {},
                  std::int64_t* rowsAffected = nullptr) override;
  std::unique_ptr<Rows> query(std::string_view sql, std::span<const Value> params = {}) override;
  std::unique_ptr<Rows> queryPage(std::string_view sql, std::span<const Value> params) override;
  using Connection::read;
  std::vector<std::unique_ptr<Rows>> read(std::span<const Read> reads) override;
  DbError executeDeferred(std::string_view sql, std::span<const Value> params) override;
  DbError insertReturning(std::string_view sql, std::span<const Value> params, std::int64_t& identity) override;
  DbError insertReturningThenRead(std::string_view sql, std::span<const Value> params, std::int64_t& identity,
                                  const Read& then, std::unique_ptr<Rows>& after) override;
  DbError executeThenRead(std::string_view sql, std::span<const Value> params, const Read& then,
                          std::unique_ptr<Rows>& after) override;
  DbError begin(std::span<const std::string> tables, std::chrono::milliseconds timeout) override;
  DbError lockKeys(std::string_view table, std::span<const std::string> keys) override;
  std::vector<std::unique_ptr<Rows>> lockAndRead(std::string_view table, std::span<const std::string> keys,
                                                 std::span<const Read> reads, DbError& locked) override;
  DbError lockTables(std::span<const std::string> tables) override;
  DbError commit() override;
  DbError rollback() override;
  int transactionDepth() const override { return depth_; }
  void writesSpoilLevel() override;
  std::uint64_t rowsFetched() const override { return rowsFetched_; }
  Traffic traffic() const override { return traffic_; }

  // For PostgresRows: the next batch of the rows' cursor. Once the reader is
  // past its first batch, the FETCH after it is sent at once (see ReadAhead).
  DbError fetch(PostgresRows& rows, const std::string& cursor, PgResult& batch);
  // The rows are done with their cursor. A cursor whose rows all came in its
  // first batch is closed along with the next statement (a keyed read costs
  // one round trip); a larger one is closed now, so the server frees its rows.
  void closeCursor(const std::string& cursor, int depth, bool now);
  void forget(PostgresRows* rows);

  // Prepares the session: encoding, date style, lock timeout, pipeline mode.
  static DbError setUp(PGconn* conn, const ConnectOptions& options, std::string_view password);

 private:
  struct Outcome {
    DbError error;
    PgResult result;
    PgResult followUp;
    // The read sent after the statement's savepoint (see run).
    PgResult then;
    DbError thenError;
  };
  struct Prepared {
    std::string name;
    std::uint64_t lastUse = 0;
  };
  // Work left for the next round trip: closing a cursor (tied to the level
  // that declared it) or dropping a prepared statement (depth -1).
  struct Pending {
    std::string sql;
    int depth = -1;
  };
  // A write held for the next round trip (see executeDeferred), or a nested
  // level's savepoint (plain: sent as it is).
  struct Deferred {
    std::string sql;
    std::vector<Value> params;
    bool plain = false;
    int level = 0;
  };
  // A FETCH sent before its rows are asked for, so that the server produces
  // the next batch while the reader handles the one in hand. Its answer is
  // read before anything else goes out, and held by its rows.
  struct ReadAhead {
    PostgresRows* rows;
    std::string cursor;
    bool guarded;
    PgPipeline pipeline;
    std::size_t fetchAt = 0;
    std::size_t syncAt = 0;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  // Runs one statement, with followUp after it in the same savepoint and
  // `then` after the savepoint, in the same round trip (inside a
  // transaction only: outside one a failed read would undo the statement).
  // A write runs under no savepoint in a level that writesSpoilLevel marked.
  enum class Kind { Read, Write };
  Outcome run(std::string_view sql, std::span<const Value> params, bool cacheable, Kind kind,
              const std::string& followUp = {}, const Read* then = nullptr);
  // The rows of run's `then` read: its failure, or why it was not sent.
  std::unique_ptr<Rows> thenRows(DbError unsendable, Outcome& out);
  // The outcome of run's `then` read into out.
  void takeThen(PgPipeline& pipeline, std::size_t prepareAt, std::size_t at, const std::string& text, Outcome& out);
  // Runs commands of the connection's own in one segment (BEGIN, LOCK,
  // COMMIT, …); answers the first failure.
  DbError control(const std::vector<std::string>& commands, PgResult* last = nullptr);
  // The reads, in one round trip after the key locks (kept prepared); `locked`,
  // when given, answers the held writes and the locks.
  std::vector<std::unique_ptr<Rows>> readAfter(std::span<const std::int64_t> locks, std::span<const Read> reads,
                                               DbError* locked);
  // The advisory-lock numbers of a table's keys, in one order; none for a
  // table held whole. Each is taken by kKeyLockSql, or all of a read's by
  // kKeyLocksSql.
  std::vector<std::int64_t> keyLocks(std::string_view table, std::span<const std::string> keys) const;
  // Advisory locks are shared by every schema of a database: the schema's
  // hash is folded in, so the same key in another schema does not wait.
  static constexpr std::string_view kKeyLockSql =
      "SELECT pg_advisory_xact_lock(($1)::bigint # hashtext(current_schema())::bigint)";
  // kKeyLockSql for every number of an array ("{1,2}"), taken in its order.
  static constexpr std::string_view kKeyLocksSql =
      "SELECT pg_advisory_xact_lock(k # hashtext(current_schema())::bigint) FROM unnest(($1)::bigint[]) AS k";
  // Runs lock commands under a savepoint of their own.
  DbError lockUnderSavepoint(const std::vector<std::string>& locks);
  // The opening of a transaction begun since the last round trip (BEGIN,
  // and its lock timeout where that differs from the session's) goes first
  // in the next one; answers its steps.
  std::vector<std::size_t> addOpening(PgPipeline& pipeline);
  DbError openingOutcome(const PgPipeline& pipeline, const std::vector<std::size_t>& steps) const;
  void addPending(PgPipeline& pipeline, std::vector<std::pair<std::size_t, std::size_t>>& sent);
  void settlePending(const PgPipeline& pipeline, const std::vector<std::pair<std::size_t, std::size_t>>& sent);
  void flushPending();
  // The held writes, as prepared statements in the pipeline's open segment;
  // they leave the queue whatever their outcome.
  std::vector<std::pair<std::string, std::size_t>> addDeferred(PgPipeline& pipeline);
  DbError deferredOutcome(const PgPipeline& pipeline, const std::vector<std::pair<std::string, std::size_t>>& steps);
  // A nested level that takes no lock opens with the next round trip.
  void deferLevel(int level, std::string savepoint);
  // The level rolls back: drops what it still holds; true when its own
  // savepoint had not gone out yet, so the server has nothing to undo.
  bool dropDeferredLevel(int level);
  // Adds a prepared statement's steps (the prepare when it is new); answers
  // the step of its execution.
  std::size_t addStatement(PgPipeline& pipeline, const std::string& sql, const PgParams& values, int paramCount,
                           std::size_t& prepareAt, bool& fresh);
  // The FETCH after the batch in hand, sent now when nothing else waits to
  // go out.
  void readAhead(PostgresRows& rows, const std::string& cursor);
  // Reads the outstanding FETCH's answer into its rows; a failed one is
  // undone to its savepoint, as run does. Called before anything is sent.
  void settleReadAhead();
  // Sends the pipeline and reads its results, counting the traffic.
  bool send(PgPipeline& pipeline);
  Prepared* preparedFor(std::string_view sql, bool& fresh);
  void dropPrepared(std::string_view sql);
  bool reconnect(DbError& error);
  static long long lockMilliseconds(std::chrono::milliseconds timeout);
  // Cursor bookkeeping when a transaction level ends.
  void levelEnded(int level, bool committed);

  PGconn* conn_;
  std::string url_;
  std::string password_;
  ConnectOptions options_;
  Dialect dialect_{EngineKind::Postgres};
  int depth_ = 0;
  // The open transaction's opening commands, until they go out (see addOpening).
  std::vector<std::string> opening_;
  // The outermost level whose writes spoil it (see writesSpoilLevel); 0 for none.
  int spoilingLevel_ = 0;
  std::uint64_t rowsFetched_ = 0;
  std::uint64_t nextCursor_ = 0;
  std::uint64_t nextStatement_ = 0;
  std::uint64_t clock_ = 0;
  std::unordered_map<std::string, Prepared, TextHash, std::equal_to<>> prepared_;
  std::vector<Pending> pending_;
  std::vector<Deferred> deferred_;
  Traffic traffic_;
  std::vector<PostgresRows*> openRows_;
  std::optional<ReadAhead> readAhead_;
  // Tables the open transaction holds whole (lockTables): their keys need no
  // lock of their own.
  std::vector<std::string> wholeTables_;
};

}  // namespace velt1::db
