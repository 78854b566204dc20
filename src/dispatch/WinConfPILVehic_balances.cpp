#include "dispatch/WinConfPILVehic_balances.h"

#include "components/qb40/managers.h"
#include "platform/core/level.h"
#include "platform/db/database.h"
#include "platform/db/dialect.h"

namespace velt1::dispatch {

void LineBalances::decide() {
  decided_ = true;
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  // On SQLite one line at a time is as fast: its statements cost no round trip.
  if (conn == nullptr || conn->dialect().kind() != db::EngineKind::Postgres || !drom::batchable(*conn)) return;
  together_.emplace(*conn, nullptr, true);
}

bool LineBalances::alone() { return drom::detail::recomputeLine(written_) == Level::Benign; }

bool LineBalances::add() {
  if (!decided_) decide();
  if (!together_) return alone();
  written_.reset();
  const qb40::MVMRecord inserted = qb40::buffers().MVM;
  return together_->add(drom::lineRecomputation(inserted), [this, inserted] {
    qb40::buffers().MVM = inserted;
    qb40::managers().MVM.rememberRecord();
    return alone();
  });
}

bool LineBalances::flush() { return !together_ || together_->flush(); }

}  // namespace velt1::dispatch
