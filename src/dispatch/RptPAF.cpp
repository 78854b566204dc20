/*
 * Prints the dispatch control voucher from rows handed over in memory, not from a table: a single
 * settings row drives the report, and TakeRecord prints the whole voucher for it. The layout is
 * bound to Locals and to the qb40 buffers, so each band shows what stands there at the moment it
 * prints. For that reason every item is copied, its article read and its amounts worked out before
 * its band is printed. Totals build up over the items and go out in one text line when the
 * destination is a file.
 */
#include "dispatch/RptPAF.h"

#include <string>
#include <utility>
#include <vector>

#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "frame/report_frame.h"
#include "frame/report_signatures.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/report/report_definition.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/window.h"
#include "requests/request_globals.h"

namespace velt1::dispatch {
namespace {

using report::Align;
using report::bound;
using report::field;
using report::fixedText;

// Repeats the page area and the height of the "request" band given in layout(); a change to 302,
// 1198, 7875, 8990 or 708 has to be made in both places.
constexpr std::string_view kGeometry = "#REPORT,AT(302,1198,7875,8990),PAPER(PAPER:LETTER)#DETAIL,AT(,,,708)";
constexpr std::string_view kTextNumber = "@n015.2";

// The state of one run. The bands are bound to its fields, so it has to be created before the
// report and outlive it.
struct Locals {
  // The caller's rows, not owned here; null when the report is started without any.
  qb40::QPAFD* items = nullptr;
  // The value 1 selects the dispatch figures in printItem; any other value selects those based on
  // Q_P_APROB_D.
  std::uint8_t type = 0;
  qb40::QPAFD rows;  // the report's own copy of the parameter's rows
  // The item being printed, a copy in which printItem may blank the price without touching the row
  // it came from.
  qb40::PAFDRecord row;
  Text<60> EMPRESA;
  Text<20> NIT;
  Text<2> BODEGA;
  Date FECHA = 0;
  ClockTime HORA = 0;
  double SUBTOTAL = 0;
  double SALDO = 0;
  double T_Q_P_SOLICITA = 0;
  double TOTAL = 0;
  double T_SALDO = 0;
  double T_SUBTOTAL = 0;
  // Zero suppresses prices and amounts; any other value prints them.
  double prices = 1;
};

report::Control quantity(report::Rect at, report::Binding value) { return field(at, "@n9.2", value, Align::Right); }

// Binds the fields before their values exist: company, tax number and warehouse are filled in
// OpenTables and date and time in TakeRecord, both after the layout has been built.
std::vector<report::Control> heading(const Locals& loc) {
  const qb40::Buffers& b = qb40::buffers();
  return {
      report::image({0, 0, 1200, 500}, "?Logo", ""),
      field({1300, 0, 4000, 167}, "@s60", bound(loc.EMPRESA), Align::Centre),
      field({1300, 170, 4000, 167}, "@s20", bound(loc.NIT), Align::Centre),
      report::pageNumber({6200, 0, 1600, 167}, "@pPagina <<<#p"),
      fixedText({6200, 170, 600, 167}, "Fecha :"),
      field({6800, 170, 1000, 167}, "@d6.", bound(loc.FECHA)),
      fixedText({6200, 340, 600, 167}, "Hora :"),
      field({6800, 340, 1000, 167}, "@t4.", bound(loc.HORA)),
      field({6800, 510, 1000, 167}, "@s12", bound(b.PAF.USUARIO)),
      fixedText({2000, 420, 700, 167}, "Bodega :"),
      field({2700, 420, 300, 167}, "@s2", bound(loc.BODEGA)),
      field({3050, 420, 3000, 167}, "@s40", bound(b.BDG.DESCRIPCION)),
      fixedText({0, 800, 2000, 167}, "Ref - Velt1:RptPAF"),
      fixedText({1300, 800, 4600, 200}, "Control de Despachos de Inventario", Align::Centre),
  };
}

// The column titles stand in the "request" band and the values in the "detail" band, at the same
// horizontal positions, so a column has to be moved in both. The last one starts at 6900 and is
// 975 wide, which ends exactly at the band width of 7875.
report::ReportDefinition layout(const Locals& loc) {
  const qb40::Buffers& b = qb40::buffers();
  const qb40::PAFDRecord& row = loc.row;
  report::ReportDefinition def = report::reportDefinition("RptPAF", report::kLetter, {302, 1198, 7875, 8990},
                                                          report::Font{"Tahoma", 8, report::kBlack, report::kWeightNormal});
  def.bands = {
      report::pageHeader({302, 0, 7875, 1198}, heading(loc)),
      report::detail("request", 708,
                     {fixedText({0, 20, 1000, 167}, "Despacho No."), field({1000, 20, 1400, 167}, "@s16", bound(b.PAF.PEDIDO)),
                      fixedText({2500, 20, 600, 167}, "Fecha :"), field({3100, 20, 1000, 167}, "@d6.", bound(b.PAF.F_PEDIDO)),
                      fixedText({4300, 20, 1300, 167}, "Nro Navegación :"),
                      field({5600, 20, 1600, 167}, "@s20", bound(b.PAF.IDNAVEGACION)),
                      fixedText({0, 190, 1000, 167}, "Pedido Por :"), field({1000, 190, 1600, 167}, "@s20", bound(b.PAF.COD_PIDIO)),
                      field({2700, 190, 2600, 167}, "@s30", bound(b.PAF.NOM_PIDIO)),
                      fixedText({0, 360, 1000, 167}, "Entregado a :"),
                      field({1000, 360, 1600, 167}, "@s20", bound(b.PAF.COD_ENTREGA)),
                      field({2700, 360, 2600, 167}, "@s30", bound(b.PAF.NOM_ENTREGA)),
                      fixedText({0, 530, 800, 167}, "Articulo"), fixedText({800, 530, 2400, 167}, "Descripción"),
                      fixedText({3250, 530, 800, 167}, "Ccosto"), fixedText({4100, 530, 400, 167}, "Und"),
                      fixedText({4500, 530, 750, 167}, "Solicitada", Align::Right),
                      fixedText({5300, 530, 750, 167}, "Entregada", Align::Right),
                      fixedText({6100, 530, 750, 167}, "Saldo", Align::Right),
                      fixedText({6900, 530, 975, 167}, "Total", Align::Right)}),
      report::detail("detail", 188,
                     {field({0, 10, 800, 167}, "@s10", bound(row.ARTICULO)),
                      field({800, 10, 2400, 167}, "@s30", bound(b.ART.DESCRIPCION)),
                      field({3250, 10, 800, 167}, "@s10", bound(row.CCOSTO)),
                      field({4100, 10, 400, 167}, "@s4", bound(b.ART.UND)),
                      quantity({4500, 10, 750, 167}, bound(row.Q_P_SOLICITA)),
                      quantity({5300, 10, 750, 167}, bound(row.Q_P_APROB_P)),
                      quantity({6100, 10, 750, 167}, bound(loc.SALDO)),
                      field({6900, 10, 975, 167}, "@n13.2b", bound(loc.SUBTOTAL), Align::Right)}),
      frame::signaturesBand(bound(b.PAF.USUARIO)),
  };
  return def;
}

class RptPAFReport : public frame::ReportFrame {
 public:
  // The layout is built while the base is being constructed, before loc_ is set, which is why it
  // takes the constructor's own parameter.
  RptPAFReport(ui::Window& progress, Locals& loc)
      : ReportFrame("RptPAF", progress, qb40::managers().VSV, layout(loc), std::string(kGeometry)), loc_(loc) {
    SecureControls({"?Progress:Cancel"});
  }

  // Each driving row prints the whole voucher.
  Level TakeRecord() override {
    loc_.FECHA = GLO::FECHA.get();
    loc_.HORA = GLO::HORA.get();
    // Emptied first, so that a second driving row would not add its items to those of the one
    // before.
    loc_.rows.free();
    const bool any = loc_.items != nullptr && !loc_.items->empty();
    if (any) {
      for (const qb40::PAFDRecord& item : *loc_.items) loc_.rows.add(item);
      // The request must be in the PAF buffer before the first "request" band, whose number, date
      // and names are bound to it.
      readRequest();
      clearTotals();
      readWarehouse();
      std::string lastCnspaf;
      bool first = true;
      for (const qb40::PAFDRecord& item : loc_.rows) {
        // A new "request" band starts whenever CNSPAF differs from the row before, so rows of one
        // request must stand together: A, A, B gives two bands, and A, B, A gives three. The flag
        // makes the first row print its band even when its CNSPAF is blank.
        if (first || item.CNSPAF.str() != lastCnspaf) print("request");
        first = false;
        lastCnspaf = item.CNSPAF.str();
        printItem(item);
      }
    } else {
      // With no items there is one "request" band, showing the PAF buffer as it stands, followed
      // by the signatures.
      print("request");
    }
    print("signatures");
    // Only the file destination gets the text line, and it must follow the items because it
    // carries their totals.
    if (destination() == frame::Destination::Archivo) addTextLine(closingLine());
    loc_.rows.free();
    return Level::Benign;
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("VSV");
    for (db::TableManager* table : {&access.PAF, &access.ART, &access.IPF, &access.BDG, &access.TRA, &access.PRO,
                                    &access.PAFD}) {
      OpenTable(*table);
    }
    loc_.EMPRESA = clip(GLO::EMPRESA.get().str());
    loc_.NIT = clip(GLO::NIT.get().str());
    loc_.BODEGA = clip(GLO::BODEGA.get().str());
    // Prices are printed unless this setting holds 0; "1" is the default passed along.
    loc_.prices = frame::numericVariable("Velt1:RptPafPrecio", "Inprimir Precio en Velt1:RptPaf", "1");
  }
  // One settings row is enough to drive the report, since the items do not come from the driving
  // table.
  void SetFilter() override { setDrivingRow("VSV:IDVARIABLE = " + drom::FNSQLFMT("RPT:Logo")); }

 private:
  // Called once per voucher, before the first item, so that amounts do not run on from an earlier
  // driving row.
  void clearTotals() {
    loc_.T_Q_P_SOLICITA = loc_.TOTAL = loc_.T_SALDO = loc_.T_SUBTOTAL = 0;
  }

  void readRequest() {
    qb40::Buffers& b = qb40::buffers();
    b.PAF.CNSPAF = clip(GLO::CNSPAF.str());
    qb40::managers().PAF.tryFetch("PAFLLAVE0");
  }

  // When the warehouse has no row, the record is emptied again, so the heading shows a blank
  // description and the key just entered does not pass for a row that was read.
  void readWarehouse() {
    qb40::Buffers& b = qb40::buffers();
    b.BDG = qb40::BDGRecord{};
    b.BDG.COMPANIA = GLO::CIAUSR.get().str();
    b.BDG.BODEGA = clip(GLO::BODEGA.get().str());
    if (qb40::managers().BDG.tryFetch("BDGLLAVE") != Level::Benign) b.BDG = qb40::BDGRecord{};
  }

  // Reads the article in the user's current warehouse. The description, the unit and the tax code
  // used for this item come from this row, and a missing one leaves them all empty.
  void readArticle(const qb40::PAFDRecord& item) {
    qb40::Buffers& b = qb40::buffers();
    b.ART = qb40::ARTRecord{};
    b.ART.COMPANIA = clip(GLO::CIAUSR.get().str());
    b.ART.BODEGA = clip(GLO::BODEGA.get().str());
    b.ART.ARTICULO = clip(item.ARTICULO.str());
    if (qb40::managers().ART.tryFetch("ARTLLAVE") != Level::Benign) b.ART = qb40::ARTRecord{};
  }

  // Finds the rate of the tax code held in the ART buffer, so readArticle must have run for the
  // same item. The result is a percentage, as the division by 100 in printItem shows.
  double taxRate() {
    qb40::Buffers& b = qb40::buffers();
    b.IPF = qb40::IPFRecord{};
    // IPF has already been emptied above, so an article without a tax code does not leave the
    // previous item's rate in the buffer.
    if (clip(b.ART.IVA.str()).empty()) return 0;
    b.IPF.COMPANIA = clip(GLO::CIAUSR.get().str());
    b.IPF.CODIGO = clip(b.ART.IVA.str());
    if (qb40::managers().IPF.tryFetch("IPFLLAVE") != Level::Benign) b.IPF = qb40::IPFRecord{};
    return b.IPF.TASA;
  }

  // Works out and prints one item. For type 1 with 100 requested, 40 delivered before, 25 now, a
  // price of 10 and a rate of 16, the amount is 250 plus 40 tax, 290, and the balance is 100 - 65
  // = 35.
  void printItem(const qb40::PAFDRecord& item) {
    // The "detail" band is bound to loc_.row, so the item has to be copied there before the band
    // prints.
    loc_.row = item;
    readArticle(item);
    const bool dispatch = loc_.type == 1;
    const double moved = dispatch ? item.Q_P_APROB_P : item.Q_P_APROB_D;
    loc_.SUBTOTAL = moved * item.PRECIO;
    // In type 1 the present quantity is added to what was delivered before. Otherwise Q_P_APROB_D
    // is taken off: with 100 requested, 65 delivered and 25 in Q_P_APROB_D, 40 remain delivered
    // and the balance is 60.
    const double delivered = dispatch ? item.Q_P_APROB_T + item.Q_P_APROB_P : item.Q_P_APROB_T - item.Q_P_APROB_D;
    loc_.SALDO = item.Q_P_SOLICITA - delivered;
    const double rate = taxRate();
    // The tax is worked out on price times quantity and added to the amount, so the column shows
    // the total with tax.
    if (rate > 0) loc_.SUBTOTAL += rate / 100 * item.PRECIO * moved;
    // Amounts are cleared after they are worked out and before they are added up, so T_SUBTOTAL
    // stays at zero as well. Quantities and balances are still printed.
    if (loc_.prices == 0) {
      loc_.row.PRECIO = 0;
      qb40::buffers().IPF.TASA = 0;
      loc_.SUBTOTAL = 0;
    }
    loc_.T_Q_P_SOLICITA += item.Q_P_SOLICITA;
    loc_.T_SALDO += loc_.SALDO;
    loc_.T_SUBTOTAL += loc_.SUBTOTAL;
    loc_.TOTAL += item.Q_P_APROB_P;
    print("detail");
  }

  // Written after the item lines, so its item fields are the last row's.
  std::string closingLine() const {
    // Builds the comma-separated line for the file destination from the last item, its article and
    // the totals of the voucher.
    const qb40::Buffers& b = qb40::buffers();
    const qb40::PAFDRecord& r = loc_.row;
    // The order of this array is the order of the fields in the line, so a value added or removed
    // shifts all those after it. The quoted numbers are written out as fixed text.
    const std::string values[] = {b.ART.DESCRIPCION.str(),
                                  b.ART.UND.str(),
                                  format(r.Q_P_APROB_P, kTextNumber),
                                  format(loc_.SUBTOTAL, kTextNumber),
                                  format(loc_.SALDO, kTextNumber),
                                  format(r.Q_P_SOLICITA, kTextNumber),
                                  r.ARTICULO.str(),
                                  r.CCOSTO.str(),
                                  format(loc_.T_Q_P_SOLICITA, kTextNumber),
                                  format(loc_.TOTAL, kTextNumber),
                                  format(loc_.T_SALDO, kTextNumber),
                                  format(loc_.T_SUBTOTAL, kTextNumber),
                                  "52",
                                  b.PAF.USUARIO.str(),
                                  "58",
                                  "59",
                                  "60"};
    std::string line;
    // Each value is clipped before it is added, so the padding of the fixed-length fields does not
    // reach the line.
    for (const std::string& value : values) addTextField(line, clip(value), ",");
    return line;
  }

  Locals& loc_;
};

// Builds the state, the progress window and the report in that order, because the report refers to
// both of the others. The rows are passed by pointer, so the caller's queue must stay alive until
// the run ends.
void runRptPAF(qb40::QPAFD* items, std::uint8_t type) {
  frame::runProcedure([items, type] {
    Locals loc;
    loc.items = items;
    loc.type = type;
    ui::Window progress(ui::kProgressWindow);
    progress.setTitle("Generando Reporte...");
    RptPAFReport report(progress, loc);
    report.Run();
  });
}

// Run from a menu there is no posting: the voucher of no rows.
void runWithoutQueue() { runRptPAF(nullptr, 0); }

// The export takes a function without parameters, so it points to the variant that passes no rows
// and type 0.
const frame::Export kRptPAF{frame::ProcedureName("RptPAF"), &runWithoutQueue, "Control de Despachos de Inventario",
                            "Despachos"};

}  // namespace

// Without a type the value is 0, so the amounts follow Q_P_APROB_D; a caller that wants the
// dispatch figures must pass 1.
void RptPAF(qb40::QPAFD& items, std::optional<std::uint8_t> type) { runRptPAF(&items, type.value_or(0)); }

}  // namespace velt1::dispatch
