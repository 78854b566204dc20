/*
 * Rebuilds the inventory balances in one transaction and then prints the items the rebuild found
 * inconsistent. OpenTables prepares the tables, the warehouse's cost type and the company text;
 * TakeRecord then runs the rebuild, and AskPreview prints its list once the process has completed.
 * Printed lines and export columns are bound to the shared record buffers and to Locals, so those
 * must be filled before a line is printed. Failures travel back through failed_ and failure_,
 * while a cancellation goes straight to the process.
 */
#include "transactions/RptBalance.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/activity_log.h"
#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/report_frame.h"
#include "frame/report_heading.h"
#include "frame/sql_conventions.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/migrate.h"
#include "platform/db/transaction.h"
#include "platform/report/report_definition.h"
#include "platform/ui/message.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/window.h"
#include "transactions/balance_rebuild.h"

namespace velt1::transactions {
namespace {

using report::Align;
using report::bound;
using report::field;
using report::fixedText;

// Repeats the position, page size and 188-high detail that layout() sets in code, so a change to
// one must be made in the other.
constexpr std::string_view kGeometry =
    "#REPORT,AT(344,1521,7875,8688),PAPER(PAPER:USER,8500,11000)#DETAIL,AT(,,7875,188)";
constexpr std::string_view kBusy = "El proceso esta siendo usado, espere un momento y vuelva a generar";
constexpr std::string_view kNoInconsistencies = " No hay inconsistencias";

// Values the report line needs that are not taken directly from a table buffer. The layout binds
// to these fields, so the object must outlive the report.
struct Locals {
  Text<255> EMPRESA;
  Text<80> ARTICULO;
  double EXIST = 0;
};

// Measures are in thousandths of an inch: 8500 by 11000 is a letter page. The header ends at 200 +
// 1300 = 1500, just above the detail area at 1521, and that area holds 46 lines of 188 in its
// 8688. Headings and detail fields share their left positions, so move them together.
report::ReportDefinition layout(const Locals& loc) {
  const qb40::Buffers& b = qb40::buffers();
  report::ReportDefinition def = report::reportDefinition("RptBalance", report::kLetter, {344, 1521, 7875, 8688},
                                                          report::Font{"Tahoma", 8, report::kBlack, report::kWeightNormal});
  def.bands = {
      report::pageHeader({344, 200, 7875, 1300},
                         frame::reportHeading("Velt1:RptBalance", "Articulos Inconsistentes en Balanceo", loc.EMPRESA,
                             {fixedText({0, 1100, 1200, 167}, "Articulo"),
                              fixedText({3900, 1100, 700, 167}, "Unidad"),
                              fixedText({4700, 1100, 1200, 167}, "Existencia", Align::Right),
                              fixedText({6100, 1100, 900, 167}, "Periodo")})),
      report::detail("detail", 188,
                     {field({0, 10, 1200, 167}, "@s16", bound(b.ART.ARTICULO)),
                      field({1250, 10, 2600, 167}, "@s80", bound(loc.ARTICULO)),
                      field({3900, 10, 700, 167}, "@s4", bound(b.ART.UND)),
                      field({4700, 10, 1200, 167}, "@n-12.2", bound(loc.EXIST), Align::Right),
                      field({6100, 10, 500, 167}, "@s4", bound(b.SAI.ANO)),
                      field({6650, 10, 300, 167}, "@s2", bound(b.SAI.MES))}),
  };
  return def;
}

std::string clockText(ClockTime clock) { return format(static_cast<double>(clock), "@t4."); }

class RptBalanceReport : public frame::ReportFrame {
 public:
  RptBalanceReport(ui::Window& progress, Locals& loc)
      : ReportFrame("RptBalance", progress, qb40::managers().VSV, layout(loc), std::string(kGeometry)), loc_(loc) {
    SecureControls({"?Progress:Cancel"});
    const qb40::Buffers& b = qb40::buffers();
    enableExport("Report the VSV", {{"Articulo", "", report::bound(b.ART.ARTICULO)},
                                    {"Descripcion", "", report::bound(loc.ARTICULO)},
                                    {"Unidad", "", report::bound(b.ART.UND)},
                                    {"Existencia", "@n-12.2", report::bound(loc.EXIST)},
                                    {"Año", "", report::bound(b.SAI.ANO)},
                                    {"Mes", "", report::bound(b.SAI.MES)}});
  }
  ~RptBalanceReport() override {
    // Closes the log only when this report opened it; one that was already open stays open for its
    // other user.
    if (openedLog_) qb40::RRU().close();
  }

  // The rebuild returns no status here: a failure is read from failed_, which failWith sets along
  // the way.
  Level TakeRecord() override {
    BalancearSaldos();
    addExportRow();
    return failed_ ? process().fail(failure_) : Level::Benign;
  }

  void AskPreview() override {
    // After a cancelled or failed run nothing from the list is printed, since its changes were not
    // committed.
    if (outcome() == ui::ProcessOutcome::Completed) {
      for (const balance::Inconsistency& item : inconsistencies_) printItem(item);
      if (inconsistencies_.empty() && !previewWanted()) printNone();
    }
    // The base step comes last so that the lines above are already part of the report when it
    // runs.
    ReportFrame::AskPreview();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("ART");
    OpenRelated("VSV");
    for (db::TableManager* table : {&access.WDUM, &access.SAI, &access.MVM, &access.BDG, &access.EPR, &access.TRA,
                                    &access.TRC}) {
      OpenTable(*table);
    }
    // The reads below fetch from BDG and EPR, so they must follow the opening of the tables.
    readWarehouse();
    trace_ = frame::numericVariable("Velt1:WinBalance", "Visualizar Balanceo de Articulos", "0") != 0;
    readCompany();
    if (trace_ && !qb40::RRU().isOpen()) openedLog_ = qb40::openRRU();
  }

 private:
  void readWarehouse() {
    qb40::Buffers& b = qb40::buffers();
    b.BDG = qb40::BDGRecord{};
    b.BDG.COMPANIA = GLO::CIAUSR.get().str();
    b.BDG.BODEGA = GLO::BODEGA.get().str();
    // A failed fetch clears the key fields too, so the cost type published below is that of a
    // blank record, not of a previous warehouse.
    if (qb40::managers().BDG.tryFetch("BDGLLAVE") != Level::Benign) b.BDG = qb40::BDGRecord{};
    GLO::TIPO_COSTO.set(Text<1>(b.BDG.TIPO_COSTO.str()));
  }

  void readCompany() {
    qb40::Buffers& b = qb40::buffers();
    b.EPR = qb40::EPRRecord{};
    b.EPR.COMPANIA = GLO::CIAUSR.get().str();
    if (qb40::managers().EPR.tryFetch("EPRLLAVE") != Level::Benign) b.EPR = qb40::EPRRecord{};
    // With NIT 900123 and DV 4 the name is followed by two spaces and "900123 - 4". If the company
    // was not found, only the separators remain.
    loc_.EMPRESA = clip(b.EPR.NOMBRE.str()) + "  " + clip(b.EPR.NIT.str()) + " - " + clip(b.EPR.DV.str());
  }

  void BalancearSaldos() {
    // The column titles go out before the rebuild, ahead of the lines printLine adds later.
    if (destination() == frame::Destination::Archivo) addTextLine("ARTICULO|UNIDAD|EXISTENCIA|AÑO|MES");
    // Defaults to 1, which recalculates by movement; another value recalculates from the period
    // onwards.
    const double mode = frame::numericVariable("Velt1:RptBalance", "Proceso Balanceo de Articulos", "1");
    const ClockTime start = clockNow();
    const balance::Outcome outcome = rebuild(mode == 1);
    const ClockTime end = clockNow();
    if (trace_) frame::addLogLine("Hora Inicial = " + clockText(start) + " Hora Final = " + clockText(end));
    if (outcome == balance::Outcome::Cancelled) process().cancel();
  }

  // The whole rebuild in one transaction, committed only when it ran to its
  // end; the destructor rolls back a failed or cancelled one.
  balance::Outcome rebuild(bool onePeriod) {
    db::DbError error;
    db::Connection* conn = db::threadConnection(error);
    if (conn == nullptr) return failWith("No se pudo abrir la base de datos " + error.text);
    db::Transaction work(*conn, {"SAI", "MVM"}, std::chrono::seconds(1), db::Lock::WholeTables);
    // The transaction may not have started, so nothing may be recalculated before this test. A
    // busy database gets its own message asking the user to try again.
    if (!work.active()) {
      if (work.status().status == db::Status::Busy) {
        ui::message(kBusy, "Atencion", ui::Icon::Exclamation);
        return failWith(kBusy);
      }
      return failWith("No se pudo iniciar la transaccion " + work.status().text);
    }
    balance::Run run(process(), balance::currentScope(), trace_);
    const balance::Outcome outcome =
        onePeriod ? balance::RecalcularSaldosPorMovimiento(run) : balance::RecalcularSaldosDesdePeriodo(run);
    if (outcome == balance::Outcome::Failed) return failWith(run.failure());
    if (outcome == balance::Outcome::Cancelled) return outcome;
    // The recalculation can succeed and the commit still fail; the run then counts as failed and
    // its list is not kept.
    if (const db::DbError committed = work.commit(); !committed.ok()) {
      ui::message("No se pudieron guardar los saldos|" + committed.text, "Atencion", ui::Icon::Exclamation);
      return failWith("No se pudieron guardar los saldos");
    }
    // Every balance was rewritten: the planner learns how they spread now.
    db::refreshStatistics(*conn, std::vector<std::string_view>{"SAI"});
    // Taken only after the commit, so the list describes saved balances. The run is local and ends
    // here, so its list can be moved out.
    inconsistencies_ = std::move(run.inconsistencies());
    return outcome;
  }

  // Copies the reason, because callers pass temporary strings that are gone after the call.
  // Returning Failed lets them record and leave in one statement.
  balance::Outcome failWith(std::string_view reason) {
    failed_ = true;
    failure_ = reason;
    return balance::Outcome::Failed;
  }

  void printItem(const balance::Inconsistency& item) {
    qb40::Buffers& b = qb40::buffers();
    b.ART = qb40::ARTRecord{};
    b.ART.COMPANIA = GLO::CIAUSR.get().str();
    b.ART.BODEGA = GLO::BODEGA.get().str();
    b.ART.ARTICULO = item.item;
    const bool known = qb40::managers().ART.tryFetch("ARTLLAVE") == Level::Benign;
    // Puts the code back after a failed fetch so that the line still names the item; its
    // description is then blank and only the reason follows.
    if (!known) b.ART.ARTICULO = item.item;
    loc_.ARTICULO = clip(known ? b.ART.DESCRIPCION.str() : std::string()) + " " + item.reason;
    loc_.EXIST = 0;
    b.SAI = qb40::SAIRecord{};
    // The period shown is the one chosen in the globals, not one read from a balance record.
    b.SAI.ANO = GLO::ANO.get().str();
    b.SAI.MES = GLO::MES.get().str();
    printLine();
  }

  void printNone() {
    qb40::Buffers& b = qb40::buffers();
    b.ART = qb40::ARTRecord{};
    b.SAI = qb40::SAIRecord{};
    loc_.ARTICULO = std::string(kNoInconsistencies);
    loc_.EXIST = 0;
    printLine();
  }

  void printLine() {
    const qb40::Buffers& b = qb40::buffers();
    print("detail");
    addExportRow();
    // The text line below is needed only when the destination is a file.
    if (destination() != frame::Destination::Archivo) return;
    std::string line;
    addTextField(line, clip(loc_.ARTICULO.str()), "|");
    addTextField(line, clip(b.ART.UND.str()), "|");
    addTextField(line, format(loc_.EXIST, "@n12.2"), "|");
    // Year and month are turned into numbers to pad them with zeros: 2024 and 3 become "2024|03".
    // The month is appended directly, so no separator ends the line.
    addTextField(line, format(std::atof(b.SAI.ANO.str().c_str()), "@n04"), "|");
    line += format(std::atof(b.SAI.MES.str().c_str()), "@n02");
    addTextLine(line);
  }

  // Owned by the caller and shared with the layout, which is why the print methods change it in
  // place.
  Locals& loc_;
  bool trace_ = false;
  bool openedLog_ = false;
  bool failed_ = false;
  std::string failure_;
  std::vector<balance::Inconsistency> inconsistencies_;
};

void runRptBalance() {
  frame::runReport<RptBalanceReport, Locals>("Generando Reporte...");
}

// Uses the same entry as RptBalance() below, so both ways of starting the report behave alike.
const frame::Export kRptBalance{frame::ProcedureName("RptBalance"), &runRptBalance,
                                "Articulos Inconsistentes en Balanceo", "Inventarios"};

}  // namespace

void RptBalance() { runRptBalance(); }

}  // namespace velt1::transactions
