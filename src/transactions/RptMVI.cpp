/*
 * Prints the movement lines of one transaction and, when the destination is Archivo, also writes
 * each as a comma-separated text line. The bands are bound to storage before any row is read: the
 * MVM buffer, a few globals and a Locals object shared by layout and report. TakeRecord therefore
 * works in a fixed rhythm: read a movement into the buffer, look up its item name, print. The
 * company heading is loaded while the tables are opened.
 */
#include "transactions/RptMVI.h"

#include <string>

#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/report_frame.h"
#include "frame/report_heading.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/report/report_definition.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/window.h"

namespace velt1::transactions {
namespace {

using report::Align;
using report::bound;
using report::field;
using report::fixedText;

// Repeats the page area 344,1667,7875,8542 and the detail height 208 that layout() also gives, so
// a change to one has to be made in both.
constexpr std::string_view kGeometry =
    "#REPORT,AT(344,1667,7875,8542),PAPER(PAPER:USER,8500,11000)#DETAIL,AT(,,,208)";
constexpr std::string_view kTextNumber = "@n015.2";

struct Locals {
  Text<60> NOMBRE;
  Text<255> EMPRESA;
};

// Runs inside the report's constructor, when NOMBRE is still empty and no movement has been read.
// The fields must refer to the caller's Locals and to the MVM buffer, not to values taken now.
report::ReportDefinition layout(const Locals& loc) {
  const qb40::MVMRecord& line = qb40::buffers().MVM;
  report::ReportDefinition def = report::reportDefinition("RptMVI", report::kLetter, {344, 1667, 7875, 8542},
                                                          report::Font{"Tahoma", 8, report::kBlack, report::kWeightNormal});
  // Heading texts and detail fields share their x positions and widths so that the columns line
  // up. The last one starts at 6575 and is 1300 wide, which ends exactly at the band width of
  // 7875.
  def.bands = {
      report::pageHeader({344, 200, 7875, 1460},
                         frame::reportHeading("Velt1:RptMVI", "Control Movimiento de Articulos", loc.EMPRESA,
                             {field({0, 850, 4500, 167}, "@s50", bound(GLO::TERCERO)),
                              field({4500, 850, 3375, 167}, "@s40", bound(GLO::DESTRA)),
                              fixedText({0, 1250, 3800, 167}, "Articulo"),
                              fixedText({3900, 1250, 1200, 167}, "Cantidad", Align::Right),
                              fixedText({5200, 1250, 1300, 167}, "Vr Unitario", Align::Right),
                              fixedText({6575, 1250, 1300, 167}, "Vr Total", Align::Right)})),
      report::detail("detail", 208,
                     {field({0, 20, 3800, 167}, "@s60", bound(loc.NOMBRE)),
                      field({3900, 20, 1200, 167}, "@n12.2", bound(line.Q_MVMES), Align::Right),
                      field({5200, 20, 1300, 167}, "@n14.2", bound(line.COSTO), Align::Right),
                      field({6575, 20, 1300, 167}, "@n14.2", bound(line.COSTO_TOTAL), Align::Right)}),
  };
  return def;
}

class RptMVIReport : public frame::ReportFrame {
 public:
  RptMVIReport(ui::Window& progress, Locals& loc)
      : ReportFrame("RptMVI", progress, qb40::managers().VSV, layout(loc), std::string(kGeometry)), loc_(loc) {
    SecureControls({"?Progress:Cancel"});
  }

  // One call prints the whole transaction. The base class is given VSV as its table, but nothing
  // from that record is used here; the lines come from the query on MVM.
  Level TakeRecord() override {
    qb40::Managers& access = qb40::managers();
    qb40::Buffers& b = qb40::buffers();
    const std::string statement = " SELECT * FROM MVM WHERE  MVM.CNSMVI = " + drom::FNSQLFMT(clip(GLO::CNSMVI.get().str())) +
                                  " AND " + " MVM.BODEGA = " + drom::FNSQLFMT(clip(GLO::BODEGA.get().str())) + " AND " +
                                  " MVM.COMPANIA = " + drom::FNSQLFMT(clip(GLO::CIAUSR.get().str()));
    // A failed query gives a report without lines, as one without them.
    if (access.MVM.sql(statement) != Level::Benign) return Level::Benign;
    while (access.MVM.next() == Level::Benign) {
      // Starting from an empty record keeps the previous item's data out of the lookup. An item
      // that is not found still gets its line, with a blank name.
      b.ART = qb40::ARTRecord{};
      b.ART.COMPANIA = GLO::CIAUSR.get().str();
      b.ART.BODEGA = GLO::BODEGA.get().str();
      b.ART.ARTICULO = b.MVM.ARTICULO.str();
      loc_.NOMBRE = access.ART.tryFetch("ARTLLAVE") == Level::Benign ? b.ART.DESCRIPCION.str() : std::string();
      print("detail");
      if (destination() == frame::Destination::Archivo) {
        std::string text;
        addTextField(text, clip(loc_.NOMBRE.str()), ",");
        addTextField(text, format(b.MVM.Q_MVMES, kTextNumber), ",");
        addTextField(text, format(b.MVM.COSTO, kTextNumber), ",");
        addTextField(text, format(b.MVM.COSTO_TOTAL, kTextNumber), ",");
        addTextLine(text);
      }
    }
    return Level::Benign;
  }

 protected:
  void OpenTables() override {
    OpenRelated("ART");
    OpenRelated("VSV");
    OpenTable(qb40::managers().MVM);
    // The company line of the page header, which the balance report fills
    // from the same company row.
    loc_.EMPRESA = clip(GLO::EMPRESA.get().str());
  }

 private:
  Locals& loc_;
};

void runRptMVI() {
  frame::runReport<RptMVIReport, Locals>("Generando Reporte...");
}

const frame::Export kRptMVI{frame::ProcedureName("RptMVI"), &runRptMVI, "Control Movimiento de Articulos",
                            "Inventarios"};

}  // namespace

void RptMVI() { runRptMVI(); }

}  // namespace velt1::transactions
