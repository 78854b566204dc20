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
  if (conn == nullptr || !drom::batchable(*conn)) return;
  // On SQLite one line at a time is as fast: its statements cost no round
  // trip. A line's one balance row needs no nested level there.
  if (conn->dialect().kind() == db::EngineKind::Sqlite) {
    inPlace_ = true;
    return;
  }
  together_.emplace(*conn, nullptr, true);
}

bool LineBalances::alone() {
  const Level level =
      inPlace_ ? drom::detail::recomputeLineInPlace(written_) : drom::detail::recomputeLine(written_);
  return level == Level::Benign;
}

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
