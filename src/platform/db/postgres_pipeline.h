// Commands sent to PostgreSQL in libpq's pipeline mode: a statement, the
// savepoint around it and the first fetch of its cursor go in one round trip.
// Commands are grouped in segments, each closed by a sync point; after a
// failure the server skips the rest of the segment.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/result.h"
#include "platform/db/value.h"

namespace velt1::db {

struct PgResultFree {
  void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgResultFree>;

// Parameter values in libpq's text format: texts as they are, numbers in
// decimal, dates as ISO yyyy-mm-dd; NULL for Null and for date 0.
class PgParams {
 public:
  PgParams() = default;
  explicit PgParams(std::span<const Value> values);
  int count() const { return static_cast<int>(pointers_.size()); }
  const char* const* values() const { return pointers_.empty() ? nullptr : pointers_.data(); }

 private:
  std::vector<std::string> owned_;
  std::vector<const char*> pointers_;
};

class PgPipeline {
 public:
  explicit PgPipeline(PGconn* conn) : conn_(conn) {}

  // Each returns the index of its step, for outcome().
  std::size_t add(const std::string& sql, const PgParams& params = {});
  std::size_t addPrepare(const std::string& name, const std::string& sql, int paramCount);
  std::size_t addPrepared(const std::string& name, const PgParams& params);
  // Closes the segment. An error the server reports at the sync point (a
  // commit that fails) is the outcome of this step.
  std::size_t sync();

  // Sends everything and reads every result; false when the connection is lost.
  bool run();

  // The result of a step: null for a sync point that raised nothing (and for
  // every step once the connection is lost).
  PGresult* outcome(std::size_t step) const { return steps_[step].get(); }
  PgResult take(std::size_t step) { return std::move(steps_[step]); }
  bool succeeded(std::size_t step) const;
  // Commands added, sync points left out.
  std::size_t commands() const;

 private:
  std::size_t push(bool sent, bool isSync);

  PGconn* conn_;
  std::vector<PgResult> steps_;
  std::vector<bool> isSync_;
  bool sendFailed_ = false;
};

// DbError of a failed step: SQLSTATE 55P03 (lock not granted) is Busy.
DbError pgError(const PGresult* result, PGconn* conn, std::string_view password);

}  // namespace velt1::db
