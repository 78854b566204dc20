/*
 * Picks the engine for a URL and supplies the engine-neutral way to lock keys and then read. The
 * reads run only once the locks are granted; otherwise each is answered by a placeholder that has
 * no rows and carries the lock error.
 */
#include "platform/db/connection.h"

#include "platform/db/postgres_connection.h"
#include "platform/db/sqlite_connection.h"

namespace velt1::db {
namespace {

// The rows of a read that never ran: none, and the reason.
class FailedRows final : public Rows {
 public:
  explicit FailedRows(DbError error) : error_(std::move(error)) {}
  bool next() override { return false; }
  int columnCount() const override { return 0; }
  std::string columnName(int) const override { return {}; }
  bool isNull(int) const override { return true; }
  std::string text(int) const override { return {}; }
  std::int64_t integer(int) const override { return 0; }
  double real(int) const override { return 0; }
  std::int32_t date(int) const override { return 0; }
  void cells(std::span<Cell> out) const override {
    // Resets the caller's buffer, so no value of an earlier row stays in it.
    for (Cell& cell : out) cell = Cell{};
  }
  const DbError& error() const override { return error_; }

 private:
  DbError error_;
};

}  // namespace

std::unique_ptr<Connection> Connection::open(const std::string& url, DbError& error,
                                             const ConnectOptions& options) {
  constexpr std::string_view kSqlite = "sqlite:";
  // The prefix is removed: sqlite:data.db opens data.db. Other URLs go to PostgreSQL unchanged.
  if (url.starts_with(kSqlite)) return openSqlite(url.substr(kSqlite.size()), error, options);
  return openPostgres(url, error, options);
}

std::vector<std::unique_ptr<Rows>> Connection::lockAndRead(std::string_view table, std::span<const std::string> keys,
                                                       std::span<const Read> reads, DbError& locked) {
  locked = lockKeys(table, keys);
  if (locked.ok()) return read(reads);
  std::vector<std::unique_ptr<Rows>> rows;
  // One result per read keeps the positions the caller indexes by, even on failure.
  for (std::size_t i = 0; i < reads.size(); ++i) rows.push_back(std::make_unique<FailedRows>(locked));
  return rows;
}

}  // namespace velt1::db
