/*
 * Queues commands on one PostgreSQL connection, reads their results back in the same order and
 * turns a failed one into a DbError. Each command or sync point takes a slot in two parallel
 * vectors whether or not it could be sent, so the index handed out when queuing still finds its
 * result after the run. The first refused send sets a flag that stops later sends and makes run()
 * return at once. Callers therefore queue everything, call run(), then look at the steps.
 * Parameter values are turned into text beforehand, with strings borrowed rather than copied.
 */
#include "platform/db/postgres_pipeline.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/db/engine_support.h"

namespace velt1::db {
namespace {

// 1500.0 takes the integer path and gives "1500"; 0.1 falls through to the formatter. Negative
// zero is kept off the integer path because the cast would drop its sign, and NaN and the
// infinities fail the magnitude test.
std::string textOf(double value) {
  // A whole number below 10^15 is written as its digits, which is what the
  // shortest form spells too, without the general formatter's cost.
  if (std::abs(value) < 1e15 && value == std::trunc(value) && !(value == 0 && std::signbit(value))) {
    // to_chars writes no terminator, so the string is built from the range it filled; fifteen
    // digits and a sign fit easily.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(value)).ptr;
    return std::string(digits, end);
  }
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return fmt::format("{}", value);
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

// String values are not copied: the span passed in must stay alive and unchanged until the command
// using these parameters has been sent.
PgParams::PgParams(std::span<const Value> values) {
  owned_.reserve(values.size());
  pointers_.reserve(values.size());
  // Texts are passed in place; the other values are written out first, and
  // pointers taken once owned_ no longer moves.
  std::vector<int> ownedAt(values.size(), -1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Value& value = values[i];
    if (const auto* n = std::get_if<std::int64_t>(&value)) {
      owned_.push_back(std::to_string(*n));
    } else if (const auto* d = std::get_if<double>(&value)) {
      owned_.push_back(textOf(*d));
    } else if (const auto* date = std::get_if<DateValue>(&value)) {
      const std::int64_t ymd = detail::yyyymmddOf(date->day);
      // Leaving ownedAt at -1 makes the second loop store a null pointer, which libpq sends as
      // NULL.
      if (ymd == 0) continue;
      // 20240315 splits into 2024, then 202403 % 100 = 3, then 15, and is written "2024-03-15".
      owned_.push_back(fmt::format("{:04}-{:02}-{:02}", ymd / 10000, ymd / 100 % 100, ymd % 100));
    } else {
      continue;
    }
    ownedAt[i] = static_cast<int>(owned_.size()) - 1;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (const auto* s = std::get_if<std::string>(&values[i])) {
      pointers_.push_back(s->c_str());
    } else if (ownedAt[i] >= 0) {
      pointers_.push_back(owned_[static_cast<std::size_t>(ownedAt[i])].c_str());
    } else {
      pointers_.push_back(nullptr);
    }
  }
}

// The step is recorded even when the send failed, so the indexes callers hold stay aligned with
// steps_ and isSync_.
std::size_t PgPipeline::push(bool sent, bool isSync) {
  if (!sent) sendFailed_ = true;
  steps_.emplace_back();
  isSync_.push_back(isSync);
  return steps_.size() - 1;
}

std::size_t PgPipeline::add(const std::string& sql, const PgParams& params) {
  const bool sent = !sendFailed_ && PQsendQueryParams(conn_, sql.c_str(), params.count(), nullptr,
                                                      params.values(), nullptr, nullptr, 0) == 1;
  return push(sent, false);
}

std::size_t PgPipeline::addPrepare(const std::string& name, const std::string& sql, int paramCount) {
  const bool sent = !sendFailed_ && PQsendPrepare(conn_, name.c_str(), sql.c_str(), paramCount, nullptr) == 1;
  return push(sent, false);
}

std::size_t PgPipeline::addPrepared(const std::string& name, const PgParams& params) {
  const bool sent = !sendFailed_ && PQsendQueryPrepared(conn_, name.c_str(), params.count(), params.values(),
                                                        nullptr, nullptr, 0) == 1;
  return push(sent, false);
}

std::size_t PgPipeline::sync() { return push(!sendFailed_ && PQpipelineSync(conn_) == 1, true); }

bool PgPipeline::run() {
  if (sendFailed_) return false;
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (!isSync_[i]) {
      // In pipeline mode a null ends each command's results. The first result is kept, and the
      // rest are drained up to that null so that the next step starts on its own answer.
      PGresult* result = PQgetResult(conn_);
      if (result == nullptr) return false;
      steps_[i].reset(result);
      while ((result = PQgetResult(conn_)) != nullptr) PQclear(result);
      continue;
    }
    // Up to the sync point the server may still report an error of its own
    // (a commit, or the rows a held cursor keeps, failing at the end).
    for (int idle = 0;;) {
      PGresult* result = PQgetResult(conn_);
      if (result == nullptr) {
        // One empty answer ends an extra error's result; more mean the
        // sync point will not come.
        if (PQstatus(conn_) == CONNECTION_BAD || ++idle > 2) return false;
        continue;
      }
      // Any real result restarts the count: null, error, null, sync point is accepted, while a
      // third null in a row gives up.
      idle = 0;
      if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
        PQclear(result);
        break;
      }
      // The first error reported at the sync point becomes this step's outcome; later ones are
      // freed here.
      if (!steps_[i]) steps_[i].reset(result);
      else PQclear(result);
    }
  }
  return PQstatus(conn_) != CONNECTION_BAD;
}

// Ask after run() has returned true, since a sync point not yet read holds null as well. A command
// the server skipped has the aborted status and so counts as failed.
bool PgPipeline::succeeded(std::size_t step) const {
  const PGresult* result = steps_[step].get();
  if (isSync_[step]) return result == nullptr && !sendFailed_;
  if (result == nullptr) return false;
  const ExecStatusType status = PQresultStatus(result);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::size_t PgPipeline::commands() const {
  return static_cast<std::size_t>(std::count(isSync_.begin(), isSync_.end(), false));
}

DbError pgError(const PGresult* result, PGconn* conn, std::string_view password) {
  if (result == nullptr) {
    return detail::engineError("08006", detail::scrubPassword(trimmed(PQerrorMessage(conn)), password));
  }
  // A skipped command carries no error of its own, so it gets a fixed message and an empty code;
  // the cause lies in an earlier step.
  if (PQresultStatus(result) == PGRES_PIPELINE_ABORTED) {
    return detail::engineError("", "la sentencia no se ejecutó: falló la anterior");
  }
  const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
  const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
  const char* detailText = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
  std::string message = primary != nullptr ? primary : trimmed(PQresultErrorMessage(result));
  if (detailText != nullptr) message += fmt::format(" ({})", detailText);
  // Scrubbing comes after the detail is appended, so both parts of the message go through it.
  message = detail::scrubPassword(message, password);
  std::string code = state != nullptr ? state : "";
  // A lock not granted in time, or given up to break a deadlock: busy.
  if (code == "55P03" || code == "40P01") return detail::busyError(std::move(code), std::move(message));
  return detail::engineError(std::move(code), std::move(message));
}

}  // namespace velt1::db
