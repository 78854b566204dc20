// A database transaction for one batch run, rolled back unless committed:
// a failure, a cancel or a ProcedureEnd that unwinds the run leaves nothing
// half-written. Every lock it waits for (rows, keys, whole tables) is
// bounded by its timeout; Busy comes from the begin on SQLite and from the
// statement that waited on PostgreSQL. A run that rewrites whole tables (a
// rebuild) asks for them with Lock::WholeTables.
//
//   db::Transaction work(conn, {"SAI", "MVM"}, std::chrono::seconds(1), db::Lock::WholeTables);
//   if (work.status().status == db::Status::Busy) { … "espere un momento" … }
//   if (!work.active()) return;
//   … statements …
//   if (!work.commit().ok()) …;
#pragma once

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace velt1::db {

enum class Lock { AsTouched, WholeTables };

class Transaction {
 public:
  Transaction(Connection& conn, std::initializer_list<std::string> tables,
              std::chrono::milliseconds timeout = std::chrono::seconds(1), Lock lock = Lock::AsTouched)
      : Transaction(conn, std::vector<std::string>(tables), timeout, lock) {}
  Transaction(Connection& conn, const std::vector<std::string>& tables, std::chrono::milliseconds timeout,
              Lock lock = Lock::AsTouched)
      : conn_(conn), status_(conn.begin(tables, timeout)), active_(status_.ok()) {
    if (active_ && lock == Lock::WholeTables) {
      status_ = conn.lockTables(tables);
      if (!status_.ok()) rollback();
    }
  }
  ~Transaction() {
    if (active_) conn_.rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // The run stops at its first failed write and rolls back: its writes need
  // no savepoint of their own (Connection::writesSpoilLevel).
  void allOrNothing() {
    if (active_) conn_.writesSpoilLevel();
  }

  // The answer of the begin: Busy when the tables stayed locked.
  const DbError& status() const { return status_; }
  bool active() const { return active_; }

  DbError commit() {
    if (!active_) return status_.ok() ? DbError{Status::Error, "La transaccion ya termino", {}, {}} : status_;
    active_ = false;
    DbError result = conn_.commit();
    if (!result.ok()) conn_.rollback();
    return result;
  }
  void rollback() {
    if (active_) conn_.rollback();
    active_ = false;
  }

 private:
  Connection& conn_;
  DbError status_;
  bool active_;
};

}  // namespace velt1::db
