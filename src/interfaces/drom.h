// What the procedures use of the business-function library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "components/qb40/tables.h"
#include "platform/core/level.h"
#include "platform/core/queue.h"

namespace velt1::drom {

// The value as one complete SQL literal, written right after the column and
// the comparison. No input can break out of it; a value that cannot be
// written safely makes the statement it is placed in refused when sent.
std::string FNSQLFMT(std::string_view value);

// The value of a system variable (table VSV), as text. A variable not yet
// defined is created with the description, type ("Numerica" or
// "Alfanumerica") and default given, and the default is answered; so is the
// default when the database cannot be read.
std::string LEERVSV(std::string_view variable, std::uint8_t flag = 0, std::string_view description = {},
                    std::string_view type = {}, std::string_view defaultValue = {},
                    std::string_view unused1 = {}, std::string_view unused2 = {});

// The value of a per-subject variable for one key ("Articulos", "ARTNOPOS",
// item). The variable's definition (VGS) is created from the arguments when
// missing; a key without a value (VGSD) gets the definition's default, which
// is answered.
std::string LEERVGSD(std::string_view subject, std::string_view variable, std::string_view key,
                     std::string_view description, std::string_view type, std::string_view defaultValue,
                     std::uint8_t flag = 0);

// The configurable label of a field ("Tge:Grupo"): the value of the system
// variable of that name; empty when none is defined. Never creates one.
std::string VERTGE(std::string_view label);

// The attribute of an additional-data record: the CAMPO_n of the WAD row of
// the group and code whose label in the group's PLT row (ETIQUETA_n) is the
// attribute, both compared clipped and in capitals. Blank when the record,
// the group or the label is missing, or the read failed. The two texts in
// between are not used.
std::string O_TRAEWAD(std::string_view group, std::string_view code, std::string_view unused1,
                      std::string_view unused2, std::string_view attribute);

// The next number of a consecutive series of the user's company (GCSS), as
// text; empty when the series is not configured, has reached its limit or the
// number could not be taken. Taken in the caller's transaction when one is
// open (a rollback gives the number back), else in a short one of its own.
std::string OGENGCSS(std::string_view series, std::string_view mode = "1", std::string_view unused = {});

// The classifier's description (its code when the description is blank);
// empty when the code has no DTR row. The row, or a cleared record when
// there is none, is left in the thread's DTR buffer: its INDCIA tells the
// caller to take the values from DTX (not 0) or DTS (0).
std::string VERDTR(std::string_view code, std::uint8_t flag = 0);

// The number the database gave the row last inserted by this thread into
// the table ("MVM", "MVI", …).
std::int32_t O_TRAE_IDENT(std::string_view table, std::uint8_t first = 1, std::uint8_t second = 0);

// The text concatenation operator of the database in use, also kept in
// GLO:DRIVERPEGAR.
std::string ODRIVERPEGAR();

// The text with every occurrence of `from` replaced by `to`: a criterion's
// SQL column ("PAF.PEDIDO") as a field name ("PAF:PEDIDO"). An empty `from`
// leaves the text as it is.
std::string OCHGCAMPO(std::string_view text, std::string_view from, std::string_view to);

// Where one field of StockQueryGroup lies: its first byte and its size, the
// terminating zero of a text included.
struct PctoField {
  std::size_t offset;
  std::size_t size;
};

// The fields of StockQueryGroup, in their fixed byte layout (303 bytes).
namespace PCTO {
inline constexpr PctoField TRANS{0, 3};
inline constexpr PctoField ARTICULO{3, 17};
inline constexpr PctoField UBICACION{20, 21};
inline constexpr PctoField IDTERCERO{41, 21};
inline constexpr PctoField CCOSTO{62, 21};
inline constexpr PctoField AREA{83, 21};
inline constexpr PctoField DPTO{104, 21};
inline constexpr PctoField GRUPO{125, 21};
inline constexpr PctoField SUBGRUPO{146, 21};
inline constexpr PctoField SECCION{167, 21};
inline constexpr PctoField SUCURSAL{188, 21};
inline constexpr PctoField PROYECTO{209, 21};
inline constexpr PctoField PRODUCTO{230, 21};
inline constexpr PctoField LOTENROINTERNO{251, 41};
inline constexpr PctoField VALOR{292, 8};  // an 8-byte real
inline constexpr PctoField TIPO{300, 3};
}  // namespace PCTO

// The parameter block of the stock calls: which classifier combination (and,
// for a whole line, which movement) a call is about. Texts are zero-ended
// and cut at the last whole code point that fits before the terminator.
class StockQueryGroup {
 public:
  static constexpr std::size_t kSize = 303;

  // Every text empty and VALOR 0.
  void clear() { bytes_.fill(std::byte{0}); }

  std::string text(PctoField field) const;
  void setText(PctoField field, std::string_view value);
  double VALOR() const;
  void setVALOR(double value);

  const std::array<std::byte, kSize>& bytes() const { return bytes_; }
  std::array<std::byte, kSize>& bytes() { return bytes_; }

 private:
  std::array<std::byte, kSize> bytes_{};
};

// The calling thread's group: call data is one instance per thread, so two
// threads filling it at once never mix their calls.
StockQueryGroup& stockQueryGroup();

// Filling the group before a call about one row (a line in a list, a request
// item, a count row, a transfer item): cleared, then the row's eight
// classifiers and, when the item's batches count, its batch. The branch is
// the row's SUCURSAL (SUC_CIA in a balance row).
template <class Row>
void fillForRow(StockQueryGroup& group, const Row& row, bool withBatch) {
  group.clear();
  group.setText(PCTO::UBICACION, row.UBICACION);
  group.setText(PCTO::CCOSTO, row.CCOSTO);
  group.setText(PCTO::AREA, row.AREA);
  group.setText(PCTO::DPTO, row.DPTO);
  group.setText(PCTO::GRUPO, row.GRUPO);
  group.setText(PCTO::SUBGRUPO, row.SUBGRUPO);
  group.setText(PCTO::SECCION, row.SECCION);
  if constexpr (requires { row.SUC_CIA; }) {
    group.setText(PCTO::SUCURSAL, row.SUC_CIA);
  } else {
    group.setText(PCTO::SUCURSAL, row.SUCURSAL);
  }
  if (withBatch) group.setText(PCTO::LOTENROINTERNO, row.LOTENROINTERNO);
}

// Filling the group before a call about a whole line (the exit test of the
// line form; the recomputation after a change, fed with the line as it was
// before): the classifiers and the batch, the transaction, item and third
// party, Q_MVMES into VALOR and DB_CR into TIPO. Project and product stay
// empty.
template <class Line>
void fillForLine(StockQueryGroup& group, const Line& line) {
  fillForRow(group, line, true);
  group.setText(PCTO::TRANS, line.TRANS);
  group.setText(PCTO::ARTICULO, line.ARTICULO);
  group.setText(PCTO::IDTERCERO, line.IDTERCERO);
  group.setVALOR(line.Q_MVMES);
  group.setText(PCTO::TIPO, line.DB_CR);
}

// The stock at the end of the period (year, month) of the item in the
// warehouse, for the user's company, summed over the item's combinations
// whose classifiers and batch equal the group's non-blank fields (a cleared
// field does not narrow). A combination without a row of that period counts
// with the end stock of its latest earlier row. The SAI buffer receives the
// row of the one combination matched (with no row of that period, a carried
// row, not written, built from the latest earlier one), or, when several
// matched, a summary row: quantities summed, COSTO and COSTO_I averaged by
// stock. A blank warehouse or period is the current one (GLO:BODEGA,
// GLO:ANO, GLO:MES); a month written without its leading zero is read as
// two digits. On a failed read the error is reported, the SAI buffer is
// cleared and 0 is answered.
double VEREXIST(std::string_view warehouse, std::string_view item, std::string_view year, std::string_view month,
                StockQueryGroup& group, std::uint8_t mode = 0, std::uint8_t trace = 0, std::uint8_t third = 0,
                std::uint8_t fourth = 0);

// The balances of a period as the stock lists show them: the period's rows
// of the company and warehouse (of one item when `item` is not blank) and,
// for each combination whose latest row lies before the period and ends
// with stock, a carried row (opening stock that end stock, nothing moved,
// its cost; numbered with the negated number of the row carried, so it is
// never written back). With everyPeriod the stored rows of the other
// periods come too. Answered as an SQL table expression, "(SELECT …) SAI",
// with SAI's columns in their declared order: a list's source.
std::string periodBalances(std::string_view company, std::string_view warehouse, std::string_view item,
                           std::string_view year, std::string_view month, bool everyPeriod = false);

// Recomputes the balances of the combination of the line in the thread's
// MVM buffer, from its period on (company, warehouse and period that the
// buffer lacks are the current ones). Benign when the balances were
// written; Fatal when a read or write failed (reported, nothing written).
Level SALDOART(std::uint8_t mode, StockQueryGroup& group, std::uint8_t trace = 0);

// The work queues of SALDOARTAB: row images of TRA, TRC, SAI and MVM.
using TraQueue = Queue<qb40::TRARecord>;
using TrcQueue = Queue<qb40::TRCRecord>;
using SaiQueue = Queue<qb40::SAIRecord>;
using MvmQueue = Queue<qb40::MVMRecord>;

// Recomputes the balances touched by the update (kind 1 insert, 2 change, 3
// delete) of the line in the thread's MVM buffer. For a change, the group
// holds the line as it was before (see fillForLine) and both combinations
// are recomputed. With empty queues, from the period on; with preloaded
// queues (the rebuild of one period), the given period only. Answers as
// SALDOART.
Level SALDOARTAB(std::uint8_t kind, StockQueryGroup& group, TraQueue& LQTRA, TrcQueue& LQTRC, SaiQueue& LQSAI,
                 MvmQueue& LQMVM, std::uint8_t flag, std::string_view warehouse, std::string_view year,
                 std::string_view month);

// The quantity ("C") or value ("V") consumed: the sum of Q_MVMES or of
// COSTO_TOTAL of the exit lines (DB_CR "CR") of the user's company, the
// warehouse and the item whose period lies from the start period through
// the end period, both included. The grouping and "UNICO" are accepted and
// not used. 0 for another measure or a failed read (reported).
double OCONSUMO(std::string_view warehouse, std::string_view item, std::string_view grouping,
                std::string_view startYear, std::string_view startMonth, std::string_view endYear,
                std::string_view endMonth, std::string_view scope, std::string_view measure);

}  // namespace velt1::drom
