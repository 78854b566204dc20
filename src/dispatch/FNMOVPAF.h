// The posting of one exit request's dispatch or return: the confirmed
// quantities of the request in the PAF buffer become one inventory
// transaction header with its lines (and, when switched on, their classifier
// lines), the request and its items are updated, the balances recomputed,
// all in one database transaction; the voucher prints after the commit.
#pragma once

#include <cstdint>
#include <functional>

#include "components/qb40/request_queues.h"
#include "frame/velt1_entry.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"

namespace velt1::dispatch {

// What a confirmation window hands the posting. The posting works on its own
// copy and gives nothing back through it.
struct RequestPostingGroup {
  Text<4> ANO;           // year of the posting period
  Text<2> MES;           // month of the posting period, "01" to "12"
  std::uint8_t TIPO = 1;  // 1 dispatch, 2 return
  Date F_TRANS = 0;      // document date: the request date, or the return date
  Text<20> LOTE;         // origin word of every line: "SOLSALIDA", "SOLDEVOLUCION"
  Text<20> PROGRAMA;     // procedure of every line: "Velt1:WinPAFD", "Velt1:WinConPAFDEV"
};

inline constexpr std::uint8_t kDispatch = 1;
inline constexpr std::uint8_t kReturn = 2;

// The voucher rows: one image of a PAFD row per item posted, as it stood
// before the posting, its quantities in the item's unit.
using QPAFDEntry = qb40::PAFDRecord;
using QPAFD = qb40::QPAFD;

enum class PostingResult {
  Posted,         // committed with at least one item posted
  NothingPosted,  // committed, nothing to post or every item refused
  RolledBack,     // a failure: nothing of the run stays, the log is shown
  Busy,           // the tables were in use: nothing written
};

// Posts the request in the thread's PAF buffer.
PostingResult FNMOVPAF(RequestPostingGroup& group);

// What a confirmation window calls to post: FNMOVPAF, unless a test has put
// a stand-in in its place.
using Poster = std::function<PostingResult(RequestPostingGroup&)>;
PostingResult postRequest(RequestPostingGroup& group);
// Replaces the poster for the whole process; an empty function puts
// FNMOVPAF back.
void setPoster(Poster poster);

// The vouchers the posting prints after a commit, for a test to observe.
// Empty members print the real voucher.
struct VoucherPrinters {
  std::function<void(QPAFD&, std::uint8_t)> dispatch;  // RptPAF
  std::function<void(QPAFD&, std::uint8_t)> ret;       // RptPAFDevolucion
  std::function<void()> halfPage;                      // RptPAFMP
};
void setVoucherPrinters(VoucherPrinters printers);

}  // namespace velt1::dispatch

extern "C" {
// The posting group as the host lays it out: zero-ended texts within their
// capacities, the date as a day number.
struct velt1_request_posting_group {
  char ANO[5];
  char MES[3];
  unsigned char TIPO;
  int F_TRANS;
  char LOTE[21];
  char PROGRAMA[21];
};
// FNMOVPAF for the host, under its exported name (also found through
// velt1_find_export, converted to velt1_posting_entry).
VELT1_EXPORT void FNMOVPAF(velt1_request_posting_group* group);
typedef void (*velt1_posting_entry)(velt1_request_posting_group*);
}
