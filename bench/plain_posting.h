// The plain posting of one inventory transaction, as the posting benches
// measure it: a header and its lines written through the table managers,
// each line's balances recomputed by SALDOARTAB, in one database
// transaction, all or nothing from the lines on.
#pragma once

#include <chrono>
#include <cstdint>

#include "components/drom/stock_read.h"
#include "components/qb40/managers.h"
#include "interfaces/drom.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace velt1::bench {

// Posts one transaction on `conn`: `header(b.MVI)` fills its header,
// `line(b.MVM, l, number)` its line l of `count` under the header's number.
// False when a write, a recomputation or the commit failed.
template <class Header, class Line>
bool postPlainTransaction(db::Connection& conn, int count, Header&& header, Line&& line) {
  qb40::Managers& access = qb40::managers();
  qb40::Buffers& b = qb40::buffers();
  drom::TraQueue tra;
  drom::TrcQueue trc;
  drom::SaiQueue sai;
  drom::MvmQueue mvm;
  db::Transaction work(conn, {"MVI", "MVM", "SAI"}, std::chrono::seconds(30));
  header(b.MVI);
  if (!work.active() || access.MVI.insert() != Level::Benign) return false;
  // Each line's posting, as the line form and its browse post it, stops at
  // its first failed write or recomputation.
  work.allOrNothing();
  const drom::detail::RecomputeInCallersLevel joined;
  for (int l = 0; l < count; ++l) {
    line(b.MVM, l, b.MVI.CNSMVI);
    drom::stockQueryGroup().clear();
    if (access.MVM.insert() != Level::Benign ||
        drom::SALDOARTAB(1, drom::stockQueryGroup(), tra, trc, sai, mvm, 0, b.MVM.BODEGA.str(), b.MVM.ANO.str(),
                         b.MVM.MES.str()) != Level::Benign) {
      return false;
    }
  }
  return work.commit().ok();
}

}  // namespace velt1::bench
