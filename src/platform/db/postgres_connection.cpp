/*
 * Runs statements over one libpq connection in pipeline mode, packing as much as it can into each
 * round trip. Work that can wait is held in opening_, pending_ and deferred_, and run(),
 * readAfter() and control() put it ahead of their own commands in that order, send once, then
 * settle each group from its results. Larger results come through cursors in batches, with the
 * next batch requested ahead; that request must be settled before another pipeline uses the
 * connection. Inside a transaction, savepoints let a failed statement be undone alone.
 */
#include "platform/db/postgres_connection.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/db/engine_support.h"
#include "platform/db/postgres_rows.h"

namespace velt1::db {
namespace {

// Marks a pipeline step that was not queued, such as the prepare of a statement already kept.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// The statement name is shared by run() and the read-ahead, which never overlap because a
// read-ahead is settled before another pipeline is built.
const std::string kStatementSavepoint = "velt1_stmt";
const std::string kTidySavepoint = "velt1_tidy";

// The password a connection string names, to hide it from any message.
std::string passwordOf(const std::string& url) {
  char* failure = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &failure);
  if (failure != nullptr) PQfreemem(failure);
  std::string password;
  // When the text cannot be parsed options is null, the loop does not run and the result is empty.
  // The parser decodes percent escapes, so the password found here can differ from its spelling in
  // a URL.
  for (PQconninfoOption* option = options; option != nullptr && option->keyword != nullptr; ++option) {
    if (std::strcmp(option->keyword, "password") == 0 && option->val != nullptr) password = option->val;
  }
  PQconninfoFree(options);
  return password;
}

// libpq answers a null connection when it cannot allocate one, and then there is no message to ask
// for.
std::string trimmedMessage(PGconn* conn) {
  std::string text = conn != nullptr ? PQerrorMessage(conn) : "sin memoria";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Installed by setUp() in place of libpq's default processor, which prints the server's notices to
// stderr.
void ignoreNotice(void*, const char*) {}

std::string fetchText(const std::string& cursor) {
  return "FETCH FORWARD " + std::to_string(PostgresConnection::kFetchBatch) + " FROM " + cursor;
}

}  // namespace

// The returned connection owns conn and closes it in its destructor; on the failure paths it is
// closed here and null is returned with error filled in.
std::unique_ptr<Connection> openPostgres(const std::string& url, DbError& error, const ConnectOptions& options) {
  PGconn* conn = PQconnectdb(url.c_str());
  std::string password = passwordOf(url);
  // A password may also come from the environment or a password file; PQpass gives the one in use,
  // so it can be masked as well.
  if (password.empty() && conn != nullptr && PQpass(conn) != nullptr) password = PQpass(conn);
  if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
    error = {Status::Error, std::string(detail::kOpenText), "08001",
             detail::scrubPassword(trimmedMessage(conn), password)};
    PQfinish(conn);
    return nullptr;
  }
  error = PostgresConnection::setUp(conn, options, password);
  if (!error.ok()) {
    // The user text becomes the one for opening, while the code and detail of the step that failed
    // are kept.
    error.text = detail::kOpenText;
    PQfinish(conn);
    return nullptr;
  }
  auto connection = std::make_unique<PostgresConnection>(conn, url, options);
  return connection;
}

long long PostgresConnection::lockMilliseconds(std::chrono::milliseconds timeout) {
  // A lock timeout of 0 would mean "wait for ever".
  return std::max<long long>(1, timeout.count());
}

DbError PostgresConnection::setUp(PGconn* conn, const ConnectOptions& options, std::string_view password) {
  PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
  // The encoding is set first because it needs a synchronous exchange, which libpq does not allow
  // in pipeline mode. The two calls report success differently, one with 0 and the other with 1.
  if (PQsetClientEncoding(conn, "UTF8") != 0 || PQenterPipelineMode(conn) != 1) {
    return detail::engineError("08006", detail::scrubPassword(trimmedMessage(conn), password));
  }
  PgPipeline pipeline(conn);
  // With this style the server writes dates as yyyy-mm-dd, one of the shapes that
  // detail::dateOfText() reads.
  const std::size_t style = pipeline.add("SET DateStyle TO 'ISO, YMD'");
  const std::size_t timeout =
      pipeline.add("SET lock_timeout = " + std::to_string(lockMilliseconds(options.busyTimeout)));
  pipeline.sync();
  pipeline.run();
  for (std::size_t step : {style, timeout}) {
    if (!pipeline.succeeded(step)) return pgError(pipeline.outcome(step), conn, password);
  }
  return {};
}

PostgresConnection::PostgresConnection(PGconn* conn, std::string url, const ConnectOptions& options)
    : conn_(conn), url_(std::move(url)), password_(passwordOf(url_)), options_(options) {
  if (password_.empty() && PQpass(conn_) != nullptr) password_ = PQpass(conn_);
}

PostgresConnection::~PostgresConnection() {
  // The rows belong to their callers and may live longer than the connection, so they are told to
  // let go of it before it closes.
  for (PostgresRows* rows : openRows_) rows->detach();
  PQfinish(conn_);
}

// A read-ahead for these rows may still have results on the wire. It is kept without an owner, and
// settleReadAhead() collects its batch and drops it.
void PostgresConnection::forget(PostgresRows* rows) {
  std::erase(openRows_, rows);
  if (readAhead_ && readAhead_->rows == rows) readAhead_->rows = nullptr;
}

// Does nothing while the connection is up; otherwise it replaces the session, or fails if a
// transaction had already reached the server. conn_ changes only after the new session is fully
// set up, so a failed attempt leaves the old one in place for the next try.
bool PostgresConnection::reconnect(DbError& error) {
  if (PQstatus(conn_) == CONNECTION_OK) return true;
  // A transaction whose opening has not gone out has nothing on the server.
  if (depth_ > 0 && opening_.empty()) {
    error = detail::engineError("08006", "se perdió la conexión con el servidor dentro de una transacción");
    return false;
  }
  // Outside a transaction nothing is lost but the session: open it again.
  PGconn* fresh = PQconnectdb(url_.c_str());
  if (fresh == nullptr || PQstatus(fresh) != CONNECTION_OK) {
    error = detail::engineError("08006", detail::scrubPassword(trimmedMessage(fresh), password_));
    PQfinish(fresh);
    return false;
  }
  error = setUp(fresh, options_, password_);
  if (!error.ok()) {
    PQfinish(fresh);
    return false;
  }
  // A FETCH sent ahead went to the old session, whose cursors are gone.
  readAhead_.reset();
  PQfinish(conn_);
  conn_ = fresh;
  // Prepared statements and the CLOSE and DEALLOCATE commands in pending_ name objects of the
  // session that ended. opening_ is kept, so a transaction not yet sent opens on the new session.
  prepared_.clear();
  pending_.clear();
  for (PostgresRows* rows : openRows_) rows->cursorLost();
  return true;
}

// The list is cleared as soon as its commands are queued. From then on the transaction counts as
// present on the server, and reconnect() refuses to replace the session under it.
std::vector<std::size_t> PostgresConnection::addOpening(PgPipeline& pipeline) {
  std::vector<std::size_t> steps;
  for (const std::string& command : opening_) steps.push_back(pipeline.add(command));
  opening_.clear();
  return steps;
}

DbError PostgresConnection::openingOutcome(const PgPipeline& pipeline, const std::vector<std::size_t>& steps) const {
  for (std::size_t step : steps) {
    if (!pipeline.succeeded(step)) return pgError(pipeline.outcome(step), conn_, password_);
  }
  return {};
}

// Fills sent with pairs of an index in pending_ and its pipeline step, from which settlePending()
// learns what became of each command.
void PostgresConnection::addPending(PgPipeline& pipeline, std::vector<std::pair<std::size_t, std::size_t>>& sent) {
  if (pending_.empty()) return;
  // Inside a transaction a tidy-up that failed would spoil the transaction,
  // so it runs under a savepoint that is always rolled back: neither CLOSE
  // nor DEALLOCATE is undone by that.
  const bool inTransaction = depth_ > 0;
  if (inTransaction) pipeline.add("SAVEPOINT " + kTidySavepoint);
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    sent.emplace_back(i, pipeline.add(pending_[i].sql));
    // A failure makes the server skip the commands up to the next sync, so outside a transaction
    // each command gets its own and cannot hold back the others.
    if (!inTransaction) pipeline.sync();
  }
  if (inTransaction) {
    // This sync ends the skipping after a failed command; without it the ROLLBACK TO below would
    // be skipped too and the transaction would stay spoilt.
    pipeline.sync();
    pipeline.add("ROLLBACK TO SAVEPOINT " + kTidySavepoint);
    pipeline.add("RELEASE SAVEPOINT " + kTidySavepoint);
    pipeline.sync();
  }
}

// Commands that ran leave the list, even those the server refused, since repeating them would fail
// again. Those that were skipped or have no result stay for the next round trip.
void PostgresConnection::settlePending(const PgPipeline& pipeline,
                                       const std::vector<std::pair<std::size_t, std::size_t>>& sent) {
  if (sent.empty()) return;
  std::vector<Pending> kept;
  for (const auto& [index, step] : sent) {
    const PGresult* result = pipeline.outcome(step);
    // Skipped after an earlier failure: try again with the next statement.
    if (result == nullptr || PQresultStatus(result) == PGRES_PIPELINE_ABORTED) kept.push_back(pending_[index]);
  }
  // Entries can be added after addPending() ran, when preparedFor() evicts a statement while the
  // same pipeline is being built. With two sent and a third added meanwhile, index 2 was never
  // sent and is carried over here.
  for (std::size_t i = sent.size(); i < pending_.size(); ++i) kept.push_back(pending_[i]);
  pending_ = std::move(kept);
}

// Sends the tidy-up by itself. No error is reported; what did not run simply stays in pending_.
void PostgresConnection::flushPending() {
  // A transaction not yet opened takes its tidy-up with its first statement.
  if (pending_.empty() || !opening_.empty() || PQstatus(conn_) != CONNECTION_OK) return;
  settleReadAhead();
  PgPipeline pipeline(conn_);
  std::vector<std::pair<std::size_t, std::size_t>> sent;
  addPending(pipeline, sent);
  send(pipeline);
  settlePending(pipeline, sent);
}

// Counts the round trip and its commands, then runs the pipeline. The result tells run() whether
// the connection still stands, so that an undo is worth sending.
bool PostgresConnection::send(PgPipeline& pipeline) {
  ++traffic_.roundTrips;
  traffic_.statements += pipeline.commands();
  return pipeline.run();
}

// Queues the prepare, when one is needed, straight before the execution that uses it, which saves
// a round trip. If the prepare fails the server skips the execution, so callers must look at
// prepareAt first to find the real cause.
std::size_t PostgresConnection::addStatement(PgPipeline& pipeline, const std::string& sql, const PgParams& values,
                                             int paramCount, std::size_t& prepareAt, bool& fresh) {
  const Prepared* prepared = preparedFor(sql, fresh);
  prepareAt = fresh ? pipeline.addPrepare(prepared->name, sql, paramCount) : kNone;
  return pipeline.addPrepared(prepared->name, values);
}

// Empties deferred_ into the pipeline in the order in which the writes were made. In the returned
// pairs a non-empty text marks a prepare, and an empty one marks a savepoint or an execution.
std::vector<std::pair<std::string, std::size_t>> PostgresConnection::addDeferred(PgPipeline& pipeline) {
  std::vector<std::pair<std::string, std::size_t>> steps;
  for (Deferred& write : deferred_) {
    // Savepoint commands go as plain text; writes go through the prepared statements.
    if (write.plain) {
      steps.emplace_back(std::string(), pipeline.add(write.sql));
      continue;
    }
    std::size_t prepareAt = kNone;
    bool fresh = false;
    const std::size_t at = addStatement(pipeline, write.sql, PgParams(write.params),
                                        static_cast<int>(write.params.size()), prepareAt, fresh);
    // Prepares carry their text, to be forgotten when they fail.
    if (prepareAt != kNone) steps.emplace_back(write.sql, prepareAt);
    steps.emplace_back(std::string(), at);
  }
  deferred_.clear();
  return steps;
}

// Returns the first failure but walks through all the steps, because each failed prepare must
// leave prepared_. No DEALLOCATE is queued for those, as the server never made the statement.
DbError PostgresConnection::deferredOutcome(const PgPipeline& pipeline,
                                            const std::vector<std::pair<std::string, std::size_t>>& steps) {
  DbError error;
  for (const auto& [sql, step] : steps) {
    if (pipeline.succeeded(step)) continue;
    if (error.ok()) error = pgError(pipeline.outcome(step), conn_, password_);
    // A statement whose prepare failed or was skipped is prepared anew.
    if (!sql.empty()) prepared_.erase(sql);
  }
  return error;
}

// Holds the savepoint that opens a level among the writes, so it keeps its place between those
// made before and after it.
void PostgresConnection::deferLevel(int level, std::string savepoint) {
  deferred_.push_back({std::move(savepoint), {}, true, level});
}

// Forgets the held work of a level. With a write of level 1, the savepoint of level 2 and a write
// of level 2 held, dropping level 2 leaves the first write and returns true, as the server never
// saw the level. If the savepoint has already gone out, everything held is dropped and false tells
// the caller that the server knows the level.
bool PostgresConnection::dropDeferredLevel(int level) {
  const auto opened = std::find_if(deferred_.begin(), deferred_.end(),
                                   [level](const Deferred& d) { return d.plain && d.level == level; });
  const bool unsent = opened != deferred_.end();
  // What is held after the level's savepoint, or since the last round trip
  // when that went out, belongs to the level.
  deferred_.erase(unsent ? opened : deferred_.begin(), deferred_.end());
  return unsent;
}

// Inside a transaction a good result means only that the write was accepted for sending; an engine
// error appears in the next round trip that carries it. Outside one the write runs at once.
DbError PostgresConnection::executeDeferred(std::string_view sql, std::span<const Value> params) {
  if (depth_ == 0) return execute(sql, params);
  const DbError refused = detail::checkSendable(sql, params);
  if (!refused.ok()) return refused;
  // The parameters are copied because the caller's span may be gone by the time they are sent.
  deferred_.push_back({std::string(sql), std::vector<Value>(params.begin(), params.end()), false, depth_});
  return {};
}

std::vector<std::unique_ptr<Rows>> PostgresConnection::read(std::span<const Read> reads) {
  return readAfter({}, reads, nullptr);
}

// Queues the locks and reads behind the held work and sends everything in one round trip. The
// reads go without a savepoint, so unlike in run() a failing one spoils an open transaction.
// locked, when given, receives the error of what came before the reads, and the result has one
// Rows per read in any case.
std::vector<std::unique_ptr<Rows>> PostgresConnection::readAfter(std::span<const std::int64_t> locks,
                                                                 std::span<const Read> reads, DbError* locked) {
  std::vector<std::unique_ptr<Rows>> rows(reads.size());
  DbError error;
  // One read that cannot be sent stops the whole call, so neither locks nor the other reads go
  // out.
  for (std::size_t i = 0; i < reads.size() && error.ok(); ++i) error = detail::checkSendable(reads[i].sql, reads[i].params);
  if (error.ok()) reconnect(error);
  if (!error.ok()) {
    if (locked != nullptr) *locked = error;
    for (auto& one : rows) one = std::make_unique<PostgresRows>(error);
    return rows;
  }
  settleReadAhead();
  PgPipeline pipeline(conn_);
  const auto openingSteps = addOpening(pipeline);
  std::vector<std::pair<std::size_t, std::size_t>> sent;
  addPending(pipeline, sent);
  const auto deferredSteps = addDeferred(pipeline);
  // The locks wait in a statement before the reads, so the reads' snapshots
  // are taken once every lock is held; one statement takes them all, in the
  // array's order.
  const std::string lockSql(kKeyLocksSql);
  std::vector<std::size_t> lockAt;
  std::size_t lockPrepareAt = kNone;
  if (!locks.empty()) {
    std::string numbers = "{";
    // Builds a PostgreSQL array text: locks 7 and 12 become "{7,12}".
    for (const std::int64_t number : locks) numbers += (numbers.size() > 1 ? "," : "") + std::to_string(number);
    const Value value(numbers + "}");
    bool isFresh = false;
    lockAt.push_back(
        addStatement(pipeline, lockSql, PgParams(std::span<const Value>(&value, 1)), 1, lockPrepareAt, isFresh));
  }
  std::vector<std::string> texts;
  std::vector<std::size_t> prepareAt(reads.size(), kNone);
  std::vector<std::size_t> readAt(reads.size(), kNone);
  std::vector<bool> fresh(reads.size(), false);
  for (std::size_t i = 0; i < reads.size(); ++i) {
    texts.emplace_back(reads[i].sql);
    const PgParams values(reads[i].params);
    bool isFresh = false;
    readAt[i] = addStatement(pipeline, texts[i], values, values.count(), prepareAt[i], isFresh);
    fresh[i] = isFresh;
  }
  // A single sync follows the reads, so when one fails the server skips those after it, and they
  // come back as errors too.
  const std::size_t syncAt = pipeline.sync();
  send(pipeline);
  settlePending(pipeline, sent);
  error = deferredOutcome(pipeline, deferredSteps);
  // A failed opening replaces any later error, because the commands after it were skipped on its
  // account.
  if (DbError opened = openingOutcome(pipeline, openingSteps); !opened.ok()) error = opened;
  if (lockPrepareAt != kNone && !pipeline.succeeded(lockPrepareAt)) prepared_.erase(lockSql);
  for (std::size_t step : lockAt) {
    // Also keeps an earlier cause: the lock's own result matters only when the opening and the
    // held writes went well.
    if (error.ok() && !pipeline.succeeded(step)) error = pgError(pipeline.outcome(step), conn_, password_);
  }
  if (locked != nullptr) *locked = error;
  bool stale = false;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    DbError failed = error;
    // The steps are checked in the order they were sent, so a failed prepare is named instead of
    // the execution that was skipped because of it.
    if (failed.ok() && prepareAt[i] != kNone && !pipeline.succeeded(prepareAt[i])) {
      failed = pgError(pipeline.outcome(prepareAt[i]), conn_, password_);
    } else if (failed.ok() && !pipeline.succeeded(readAt[i])) {
      failed = pgError(pipeline.outcome(readAt[i]), conn_, password_);
    } else if (failed.ok() && !pipeline.succeeded(syncAt)) {
      failed = pgError(pipeline.outcome(syncAt), conn_, password_);
    }
    if (failed.ok()) {
      PgResult result = pipeline.take(readAt[i]);
      rowsFetched_ += static_cast<std::uint64_t>(PQntuples(result.get()));
      rows[i] = std::make_unique<PostgresRows>(this, std::move(result));
      // openRows_ holds plain pointers without owning the rows; it serves to reach them when the
      // session is lost or closed.
      openRows_.push_back(static_cast<PostgresRows*>(rows[i].get()));
      continue;
    }
    if (error.ok() && failed.code == "0A000" && !fresh[i]) stale = true;
    // A statement prepared in this call may not exist on the server after a failure. Its
    // DEALLOCATE may then fail, which settlePending() takes as done.
    if (prepareAt[i] != kNone || failed.code == "0A000") dropPrepared(texts[i]);
    rows[i] = std::make_unique<PostgresRows>(std::move(failed));
  }
  // A kept plan whose result columns changed (a table rebuilt with a new
  // column) is prepared anew; outside a transaction nothing was spoilt.
  if (stale && depth_ == 0) return readAfter(locks, reads, locked);
  return rows;
}

// Finds the statement kept for this exact text or registers a new one; fresh tells the caller that
// a prepare must still be queued. clock_ rises with each use, so the smallest lastUse belongs to
// the statement unused for longest, and that one makes room when the capacity is reached.
PostgresConnection::Prepared* PostgresConnection::preparedFor(std::string_view sql, bool& fresh) {
  fresh = false;
  if (auto it = prepared_.find(sql); it != prepared_.end()) {
    it->second.lastUse = ++clock_;
    return &it->second;
  }
  if (prepared_.size() >= kPreparedCapacity) {
    auto oldest = std::min_element(prepared_.begin(), prepared_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    pending_.push_back({"DEALLOCATE " + oldest->second.name, -1});
    prepared_.erase(oldest);
  }
  fresh = true;
  // The counter gives each statement a new name, so a DEALLOCATE still waiting for an evicted one
  // cannot hit its successor.
  auto [it, inserted] =
      prepared_.emplace(std::string(sql), Prepared{"velt1_s" + std::to_string(++nextStatement_), ++clock_});
  return &it->second;
}

void PostgresConnection::dropPrepared(std::string_view sql) {
  if (auto it = prepared_.find(sql); it != prepared_.end()) {
    pending_.push_back({"DEALLOCATE " + it->second.name, -1});
    prepared_.erase(it);
  }
}

// Sends one statement together with the held work, an optional followUp and an optional read after
// it. Errors of the held work and of the statement come back in out.error, while a failure of the
// later read goes to out.thenError.
PostgresConnection::Outcome PostgresConnection::run(std::string_view sql, std::span<const Value> params,
                                                    bool cacheable, Kind kind, const std::string& followUp,
                                                    const Read* then) {
  Outcome out;
  if (!reconnect(out.error)) return out;
  settleReadAhead();
  PgPipeline pipeline(conn_);
  const auto openingSteps = addOpening(pipeline);
  std::vector<std::pair<std::size_t, std::size_t>> sent;
  addPending(pipeline, sent);

  // A failed statement under its own savepoint is undone alone and the
  // transaction goes on; in a level whose writes spoil it, a write goes bare.
  const bool guarded = depth_ > 0 && !(kind == Kind::Write && spoilingLevel_ > 0);
  // Held commands go first, outside the statement's savepoint (a level's
  // own savepoint must outlive it): the statement sees them, and a failure
  // of theirs is this statement's.
  const auto deferredSteps = addDeferred(pipeline);
  // For a failing INSERT inside a transaction the server keeps this savepoint, refuses the INSERT
  // and skips on to the sync; the control() call further down then rolls back to it and releases
  // it.
  if (guarded) pipeline.add("SAVEPOINT " + kStatementSavepoint);
  const PgParams values(params);
  const std::string text(sql);
  bool fresh = false;
  // Statements without parameters go as plain text and take no place among the kept ones.
  const bool prepared = cacheable && !params.empty();
  std::size_t prepareAt = kNone;
  const std::size_t statementAt = prepared ? addStatement(pipeline, text, values, values.count(), prepareAt, fresh)
                                           : pipeline.add(text, values);
  // The follow-up runs before the savepoint is released, so if it fails the statement is undone
  // with it.
  const std::size_t followAt = followUp.empty() ? kNone : pipeline.add(followUp);
  if (guarded) pipeline.add("RELEASE SAVEPOINT " + kStatementSavepoint);
  const std::string thenText = then != nullptr ? std::string(then->sql) : std::string();
  std::size_t thenPrepareAt = kNone;
  bool thenFresh = false;
  // This read is queued after the release, so its failure does not undo the statement.
  const std::size_t thenAt =
      then != nullptr ? addStatement(pipeline, thenText, PgParams(then->params), static_cast<int>(then->params.size()),
                                     thenPrepareAt, thenFresh)
                      : kNone;
  const std::size_t syncAt = pipeline.sync();
  const bool connected = send(pipeline);
  settlePending(pipeline, sent);
  // Settled before the outcome is examined, because the text must be forgotten even if the
  // statement itself failed and the read was skipped.
  if (thenPrepareAt != kNone && !pipeline.succeeded(thenPrepareAt)) prepared_.erase(thenText);

  out.error = deferredOutcome(pipeline, deferredSteps);
  if (DbError opened = openingOutcome(pipeline, openingSteps); !opened.ok()) out.error = opened;
  if (prepareAt != kNone && !pipeline.succeeded(prepareAt)) prepared_.erase(text);
  // The first failed step in sending order gives the cause; later ones only report that they were
  // skipped.
  for (std::size_t step : {prepareAt, statementAt, followAt, syncAt}) {
    if (!out.error.ok()) break;
    if (step == kNone || pipeline.succeeded(step)) continue;
    out.error = pgError(pipeline.outcome(step), conn_, password_);
  }
  if (out.error.ok()) {
    out.result = pipeline.take(statementAt);
    if (followAt != kNone) out.followUp = pipeline.take(followAt);
    for (const PgResult* result : {&out.result, &out.followUp}) {
      if (*result) rowsFetched_ += static_cast<std::uint64_t>(PQntuples(result->get()));
    }
    if (thenAt != kNone) takeThen(pipeline, thenPrepareAt, thenAt, thenText, out);
    return out;
  }
  // Without a connection there is no savepoint left to return to. The result of the undo is not
  // looked at, as the statement's own error is the one to report.
  if (guarded && connected) {
    control({"ROLLBACK TO SAVEPOINT " + kStatementSavepoint, "RELEASE SAVEPOINT " + kStatementSavepoint});
  }
  // A kept plan whose result columns changed (a table rebuilt with a new
  // column) cannot run again: prepare the statement anew.
  if (prepared && !fresh && out.error.code == "0A000" && deferredSteps.empty() && (guarded || depth_ == 0)) {
    // After the drop preparedFor() answers fresh, and the condition above refuses a second retry.
    dropPrepared(text);
    return run(sql, params, cacheable, kind, followUp, then);
  }
  return out;
}

// Sends transaction commands as one segment after the held work. With an empty list it just sends
// what is held, which is how fetch() uses it.
DbError PostgresConnection::control(const std::vector<std::string>& commands, PgResult* last) {
  DbError error;
  if (!reconnect(error)) return error;
  settleReadAhead();
  PgPipeline pipeline(conn_);
  const auto openingSteps = addOpening(pipeline);
  std::vector<std::pair<std::size_t, std::size_t>> sent;
  addPending(pipeline, sent);
  // Held writes share the commands' segment: a COMMIT or a RELEASE never
  // runs after one of them failed.
  const auto deferredSteps = addDeferred(pipeline);
  std::vector<std::size_t> steps;
  for (const std::string& command : commands) steps.push_back(pipeline.add(command));
  steps.push_back(pipeline.sync());
  send(pipeline);
  settlePending(pipeline, sent);
  if (DbError opened = openingOutcome(pipeline, openingSteps); !opened.ok()) {
    // Called for its side effect of forgetting statements whose prepare was skipped; the opening's
    // error is the one returned.
    deferredOutcome(pipeline, deferredSteps);
    return opened;
  }
  if (DbError failed = deferredOutcome(pipeline, deferredSteps); !failed.ok()) {
    // The COMMIT did not run: end the spoilt transaction, as the server does
    // with one that fails at its commit.
    if (depth_ == 1 && !commands.empty() && commands.front() == "COMMIT") control({"ROLLBACK"});
    return failed;
  }
  for (std::size_t step : steps) {
    if (!pipeline.succeeded(step)) return pgError(pipeline.outcome(step), conn_, password_);
  }
  // The sync is the last step, so the last command sits just before it: for two commands the steps
  // are first, second, sync, and index 3 - 2 = 1 is the second.
  if (last != nullptr && !commands.empty()) *last = pipeline.take(steps[steps.size() - 2]);
  return {};
}

DbError PostgresConnection::execute(std::string_view sql, std::span<const Value> params, std::int64_t* rowsAffected) {
  if (rowsAffected != nullptr) *rowsAffected = 0;
  const DbError refused = detail::checkSendable(sql, params);
  if (!refused.ok()) return refused;
  Outcome out = run(sql, params, true, Kind::Write);
  if (out.error.ok() && rowsAffected != nullptr) {
    const char* count = PQcmdTuples(out.result.get());
    // A command without a row count gives an empty text; nothing is parsed then and the 0 set at
    // the start stands.
    std::from_chars(count, count + std::strlen(count), *rowsAffected);
  }
  return out.error;
}

// Reads through a cursor where it can, with the DECLARE and the first FETCH in one round trip.
// Other statements, and those the server refuses to make a cursor, come back whole in a single
// result.
std::unique_ptr<Rows> PostgresConnection::query(std::string_view sql, std::span<const Value> params) {
  DbError refused = detail::checkSendable(sql, params);
  if (!refused.ok()) return std::make_unique<PostgresRows>(std::move(refused));
  const bool rowQuery = detail::isRowQuery(sql);
  if (rowQuery) {
    // Outside a transaction the cursor must outlive the statement's own
    // implicit transaction; inside one it lives as long as its level.
    const std::string cursor = "velt1_c" + std::to_string(++nextCursor_);
    const std::string declare = "DECLARE " + cursor + " NO SCROLL CURSOR " + (depth_ == 0 ? "WITH HOLD " : "") +
                                "FOR " + std::string(sql);
    // Not kept as a prepared statement, since the cursor's number makes each text different. The
    // follow-up result is the first batch of rows.
    Outcome out = run(declare, params, false, Kind::Read, fetchText(cursor));
    if (out.error.ok()) {
      auto rows = std::make_unique<PostgresRows>(this, cursor, depth_, std::move(out.followUp));
      openRows_.push_back(rows.get());
      return rows;
    }
    // Some row statements cannot be a cursor (a WITH that changes data):
    // those run as they are.
    if (out.error.code != "0A000") return std::make_unique<PostgresRows>(std::move(out.error));
  }
  // An INSERT, UPDATE or DELETE … RETURNING is a write.
  Outcome out = run(sql, params, true, rowQuery ? Kind::Read : Kind::Write);
  if (!out.error.ok()) return std::make_unique<PostgresRows>(std::move(out.error));
  auto rows = std::make_unique<PostgresRows>(this, std::move(out.result));
  openRows_.push_back(rows.get());
  return rows;
}

// Brings the whole result in one prepared execution and without a cursor, which suits statements
// that limit their own rows.
std::unique_ptr<Rows> PostgresConnection::queryPage(std::string_view sql, std::span<const Value> params) {
  DbError refused = detail::checkSendable(sql, params);
  if (!refused.ok()) return std::make_unique<PostgresRows>(std::move(refused));
  Outcome out = run(sql, params, true, Kind::Read);
  if (!out.error.ok()) return std::make_unique<PostgresRows>(std::move(out.error));
  auto rows = std::make_unique<PostgresRows>(this, std::move(out.result));
  openRows_.push_back(rows.get());
  return rows;
}

namespace {

// The new number is the first column of the first row. An insertion that returned no row, or a
// null there, is reported as an error instead of passing as number 0.
DbError identityOf(const PGresult* result, std::int64_t& identity) {
  if (PQresultStatus(result) != PGRES_TUPLES_OK || PQntuples(result) < 1 || PQnfields(result) < 1 ||
      PQgetisnull(result, 0, 0)) {
    return detail::usageError("la inserción no devolvió el número de la fila");
  }
  const char* value = PQgetvalue(result, 0, 0);
  std::from_chars(value, value + std::strlen(value), identity);
  return {};
}

}  // namespace

DbError PostgresConnection::insertReturning(std::string_view sql, std::span<const Value> params,
                                            std::int64_t& identity) {
  identity = 0;
  const DbError refused = detail::checkSendable(sql, params);
  if (!refused.ok()) return refused;
  Outcome out = run(sql, params, true, Kind::Write);
  if (!out.error.ok()) return out.error;
  return identityOf(out.result.get(), identity);
}

// Inside a transaction the insertion and the read share a round trip. Outside one only the
// insertion is done and after stays null, so the caller must be ready to do the read itself.
DbError PostgresConnection::insertReturningThenRead(std::string_view sql, std::span<const Value> params,
                                                    std::int64_t& identity, const Read& then,
                                                    std::unique_ptr<Rows>& after) {
  after.reset();
  if (depth_ == 0) return insertReturning(sql, params, identity);
  identity = 0;
  const DbError refused = detail::checkSendable(sql, params);
  if (!refused.ok()) return refused;
  // An unsendable read does not hold back the insertion; it is left out of the pipeline and its
  // error is handed over through after.
  DbError unsendable = detail::checkSendable(then.sql, then.params);
  Outcome out = run(sql, params, true, Kind::Write, {}, unsendable.ok() ? &then : nullptr);
  if (!out.error.ok()) return out.error;
  if (const DbError failed = identityOf(out.result.get(), identity); !failed.ok()) return failed;
  after = thenRows(std::move(unsendable), out);
  return {};
}

// Follows the same rules as insertReturningThenRead(): after is null outside a transaction or when
// the statement fails, and otherwise holds the rows or the read's own error.
DbError PostgresConnection::executeThenRead(std::string_view sql, std::span<const Value> params, const Read& then,
                                            std::unique_ptr<Rows>& after) {
  after.reset();
  if (depth_ == 0) return execute(sql, params);
  const DbError refused = detail::checkSendable(sql, params);
  if (!refused.ok()) return refused;
  DbError unsendable = detail::checkSendable(then.sql, then.params);
  Outcome out = run(sql, params, true, Kind::Write, {}, unsendable.ok() ? &then : nullptr);
  if (!out.error.ok()) return out.error;
  after = thenRows(std::move(unsendable), out);
  return {};
}

// Turns the outcome of the second read into a Rows object in any case, so its failure is met when
// the rows are read and not as an error of the write.
std::unique_ptr<Rows> PostgresConnection::thenRows(DbError unsendable, Outcome& out) {
  if (!unsendable.ok()) return std::make_unique<PostgresRows>(std::move(unsendable));
  if (!out.thenError.ok()) return std::make_unique<PostgresRows>(std::move(out.thenError));
  auto rows = std::make_unique<PostgresRows>(this, std::move(out.then));
  openRows_.push_back(rows.get());
  return rows;
}

// Stores either the rows or the error of the second read in out. It is called only after the main
// statement succeeded.
void PostgresConnection::takeThen(PgPipeline& pipeline, std::size_t prepareAt, std::size_t at,
                                  const std::string& text, Outcome& out) {
  DbError failed;
  if (prepareAt != kNone && !pipeline.succeeded(prepareAt)) failed = pgError(pipeline.outcome(prepareAt), conn_, password_);
  else if (!pipeline.succeeded(at)) failed = pgError(pipeline.outcome(at), conn_, password_);
  if (failed.ok()) {
    out.then = pipeline.take(at);
    rowsFetched_ += static_cast<std::uint64_t>(PQntuples(out.then.get()));
    return;
  }
  // As read() does: a statement prepared now, or whose kept plan went
  // stale, is prepared anew next time.
  if (prepareAt != kNone || failed.code == "0A000") dropPrepared(text);
  out.thenError = std::move(failed);
}

// Gives the next batch of a cursor, from the read-ahead when there is one and with a FETCH of its
// own otherwise.
DbError PostgresConnection::fetch(PostgresRows& rows, const std::string& cursor, PgResult& batch) {
  // Settling first moves the batch, or its error, into the rows, where takeAhead() below finds it.
  if (readAhead_ && readAhead_->rows == &rows) settleReadAhead();
  DbError error;
  if (rows.takeAhead(batch, error)) {
    // What a FETCH would have carried goes now, and a failure of it is this
    // read's, as it would have been the FETCH's.
    if (error.ok() && (!opening_.empty() || !deferred_.empty())) error = control({});
    if (error.ok()) rowsFetched_ += static_cast<std::uint64_t>(PQntuples(batch.get()));
  } else {
    Outcome out = run(fetchText(cursor), {}, false, Kind::Read);
    error = std::move(out.error);
    batch = std::move(out.result);
  }
  if (!error.ok()) return error;
  // A full batch suggests that more rows follow, so the next is requested now. A shorter one is
  // the end of the cursor, and asking again would cost a round trip for nothing.
  if (PQntuples(batch.get()) == kFetchBatch) readAhead(rows, cursor);
  return {};
}

// Queues the next FETCH and returns without collecting it; settleReadAhead() does that later.
// Until then the connection has an open pipeline, so other users of it must settle this one first.
void PostgresConnection::readAhead(PostgresRows& rows, const std::string& cursor) {
  // Work held for the next round trip goes with the statement that needs it.
  if (!opening_.empty() || !pending_.empty() || !deferred_.empty() || PQstatus(conn_) != CONNECTION_OK) return;
  ReadAhead ahead{&rows, cursor, depth_ > 0, PgPipeline(conn_)};
  if (ahead.guarded) ahead.pipeline.add("SAVEPOINT " + kStatementSavepoint);
  ahead.fetchAt = ahead.pipeline.add(fetchText(cursor));
  if (ahead.guarded) ahead.pipeline.add("RELEASE SAVEPOINT " + kStatementSavepoint);
  ahead.syncAt = ahead.pipeline.sync();
  // Counted here because this pipeline is run by settleReadAhead() and not through send().
  ++traffic_.roundTrips;
  traffic_.statements += ahead.pipeline.commands();
  readAhead_.emplace(std::move(ahead));
}

// Collects the FETCH requested ahead and gives its batch or its error to the rows. Without one it
// returns at once, so it can be called before any pipeline.
void PostgresConnection::settleReadAhead() {
  if (!readAhead_) return;
  ReadAhead ahead = std::move(*readAhead_);
  // Emptied before the pipeline runs, so the request cannot be settled twice.
  readAhead_.reset();
  const bool connected = ahead.pipeline.run();
  DbError error;
  for (std::size_t step : {ahead.fetchAt, ahead.syncAt}) {
    if (error.ok() && !ahead.pipeline.succeeded(step)) error = pgError(ahead.pipeline.outcome(step), conn_, password_);
  }
  if (!error.ok() && ahead.guarded && connected) {
    // Only the undoing goes: what is held waits for its own statement.
    PgPipeline undo(conn_);
    undo.add("ROLLBACK TO SAVEPOINT " + kStatementSavepoint);
    undo.add("RELEASE SAVEPOINT " + kStatementSavepoint);
    undo.sync();
    send(undo);
  }
  // The rows or their cursor were closed meanwhile. The results still had to be read off the
  // connection, but nobody wants the batch.
  if (ahead.rows == nullptr) return;
  ahead.rows->holdAhead(error.ok() ? ahead.pipeline.take(ahead.fetchAt) : PgResult(), std::move(error));
}

// The CLOSE is queued for the next round trip unless now asks for it at once. A read-ahead on this
// cursor loses its rows, so its batch will be dropped when it is settled.
void PostgresConnection::closeCursor(const std::string& cursor, int depth, bool now) {
  if (readAhead_ && readAhead_->cursor == cursor) readAhead_->rows = nullptr;
  pending_.push_back({"CLOSE " + cursor, depth});
  if (now) flushPending();
}

}  // namespace velt1::db
