// The database tables of the library: one record buffer struct per table,
// named by its prefix, and the table declarations they come from.
#pragma once

#include <string_view>
#include <vector>

#include "components/qb40/columns/AAI.h"
#include "components/qb40/columns/AAT.h"
#include "components/qb40/columns/ART.h"
#include "components/qb40/columns/ARTL.h"
#include "components/qb40/columns/BDG.h"
#include "components/qb40/columns/CAI.h"
#include "components/qb40/columns/CNV.h"
#include "components/qb40/columns/CPTV.h"
#include "components/qb40/columns/DTR.h"
#include "components/qb40/columns/DTS.h"
#include "components/qb40/columns/DTUP.h"
#include "components/qb40/columns/DTX.h"
#include "components/qb40/columns/EPR.h"
#include "components/qb40/columns/GCSP.h"
#include "components/qb40/columns/GCSS.h"
#include "components/qb40/columns/IPF.h"
#include "components/qb40/columns/LIP.h"
#include "components/qb40/columns/LIV.h"
#include "components/qb40/columns/MCP.h"
#include "components/qb40/columns/MTRA.h"
#include "components/qb40/columns/MVF.h"
#include "components/qb40/columns/MVFP.h"
#include "components/qb40/columns/MVI.h"
#include "components/qb40/columns/MVM.h"
#include "components/qb40/columns/NCP.h"
#include "components/qb40/columns/NSC.h"
#include "components/qb40/columns/NSF.h"
#include "components/qb40/columns/NSL.h"
#include "components/qb40/columns/NSP.h"
#include "components/qb40/columns/NUD.h"
#include "components/qb40/columns/NUS.h"
#include "components/qb40/columns/PRO.h"
#include "components/qb40/columns/RLP.h"
#include "components/qb40/columns/SAI.h"
#include "components/qb40/columns/SAIL.h"
#include "components/qb40/columns/TRA.h"
#include "components/qb40/columns/TRC.h"
#include "components/qb40/columns/TRCP.h"
#include "components/qb40/columns/TRR.h"
#include "components/qb40/columns/UNC.h"
#include "components/qb40/columns/UNI.h"
#include "components/qb40/columns/VGS.h"
#include "components/qb40/columns/VGSD.h"
#include "components/qb40/columns/VSV.h"
#include "components/qb40/columns/WDUM.h"
#include "components/qb40/columns/request_tables.h"
#include "platform/db/schema.h"

namespace velt1::qb40 {

// Every table, in declaration order: transactions and balances, their
// reference tables, masters, price lists, physical counts, users, rights
// and control-level security, page counts, WDUM, then the tables of price
// lists, quotations and requests.
#define VELT1_ALL_TABLES(X)                                                           \
  X(MVI) X(MVM) X(SAI) X(SAIL) X(TRA) X(TRC) X(TRR) X(TRCP) X(CAI) X(BDG) X(EPR)     \
  X(ART) X(ARTL) X(LIV) X(UNI) X(UNC) X(PRO) X(CNV) X(CPTV) X(MCP) X(AAT) X(AAI)     \
  X(VSV) X(VGS) X(VGSD) X(DTR) X(DTS) X(DTX) X(DTUP) X(GCSP) X(GCSS) X(MTRA) X(RLP)  \
  X(LIP) X(MVF) X(MVFP) X(NUS) X(NUD) X(NSP) X(NSC) X(NSL) X(NSF) X(NCP) X(WDUM) X(IPF) \
  VELT1_REQUEST_TABLES(X)

VELT1_ALL_TABLES(VELT1_RECORD)

// The record buffers of one thread: MVM.ARTICULO is buffers().MVM.ARTICULO.
// Code takes the reference once (each thread_local access from a shared
// library costs a call).
struct Buffers {
#define VELT1_BUFFER_MEMBER(PREFIX) PREFIX##Record PREFIX;
  VELT1_ALL_TABLES(VELT1_BUFFER_MEMBER)
#undef VELT1_BUFFER_MEMBER
};

Buffers& buffers();

// The declaration of a table by prefix (case-insensitive); null when unknown.
const db::TableDef* findTable(std::string_view prefix);
const std::vector<const db::TableDef*>& allTables();
const std::vector<db::RelationDef>& allRelations();

// The declaration that goes with a record buffer type.
template <class Record>
const db::TableDef& tableOf();

#define VELT1_TABLE_OF(PREFIX) \
  template <>                  \
  const db::TableDef& tableOf<PREFIX##Record>();
VELT1_ALL_TABLES(VELT1_TABLE_OF)
#undef VELT1_TABLE_OF

// A result column of a statement read through WDUM, by position (1 for C1),
// as a number: 0 when it is empty or not a number, or past the last column.
double wdumNumber(const WDUMRecord& record, int position);

}  // namespace velt1::qb40
