/*
 * Prints one quotation and, as the destination asks, writes its items as text lines. SetFilter
 * narrows the driving table CTZ to the key handed over, and TakeRecord then reads the items with a
 * statement of its own, fetching client and article for each before printing it. The layout, the
 * export columns and the text line all take their values from the shared qb40 buffers and from
 * Locals, so a record must be in place before the line that shows it is produced. The totals are
 * not added up here: the footer shows the GLO values as they were set before the run.
 */
#include "pricing/RptCTZ.h"

#include <cstdlib>
#include <string>

#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/report_frame.h"
#include "frame/report_heading.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/report/report_definition.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/window.h"
#include "requests/request_globals.h"

namespace velt1::pricing {
namespace {

using report::Align;
using report::bound;
using report::box;
using report::field;
using report::fixedText;

// Repeats figures that layout() also uses: the area 302, 1479, 8146, 8708 and the detail height
// 365, so a change of either belongs in both. Measures are thousandths of an inch, letter paper of
// 8.5 by 11 inches being 8500 by 11000.
constexpr std::string_view kGeometry =
    "#REPORT,AT(302,1479,8146,8708),PAPER(PAPER:USER,8500,11000)#DETAIL,AT(,,,365)";
// Nine names in the order in which LineaArchivoCotizacion joins its nine values; a column added,
// dropped or moved must change in both places.
constexpr std::string_view kTextHeading =
    "RAZONSOCIAL|NIT|DIRECCION|FECHA EMISION|NRO|ARTICULO|CANTIDAD|VALOR UNITARIO|VALOR TOTAL";

// Values composed for printing that no table field holds. The layout and the export bind to these
// members, so the object must outlive the report.
struct Locals {
  Text<100> ARTICULO;
  Text<255> EMPRESA;
  double NRO = 0;  // the quotation number as a number
};

// Three rows of 300 stand at 0, 300 and 600, and the column headings follow at 1100. The heading
// boxes share their left edges and widths with the boxes of the detail band: the article box
// starts at 42 and is 4896 wide, so the quantity box starts at 42 + 4896 = 4938. Moving a column
// means changing both bands.
std::vector<report::Control> clientBlock(Locals& loc) {
  const qb40::Buffers& b = qb40::buffers();
  return {box({0, 0, 7750, 300}),
          fixedText({60, 60, 900, 167}, "Cliente :"),
          field({1000, 60, 4300, 167}, "@s60", bound(b.PRO.RAZONSOCIAL)),
          fixedText({5400, 60, 600, 167}, "Nit :"),
          field({6000, 60, 1700, 167}, "@s20", bound(b.PRO.NIT)),
          box({0, 300, 7750, 300}),
          fixedText({60, 360, 900, 167}, "Dirección :"),
          field({1000, 360, 4300, 167}, "@s60", bound(b.PRO.DIRECCION)),
          fixedText({5400, 360, 2300, 167}, "Condiciones de Pago :"),
          box({0, 600, 7750, 300}),
          fixedText({60, 660, 900, 167}, "Nro : "),
          field({1000, 660, 1500, 167}, "@n06", bound(loc.NRO)),
          fixedText({5400, 660, 600, 167}, "Fecha :"),
          field({6000, 660, 1700, 167}, "@d6.", bound(b.CTZ.F_EMISION)),
          box({42, 1100, 4896, 300}),
          fixedText({100, 1160, 4700, 167}, "Articulo"),
          box({4938, 1100, 698, 300}),
          fixedText({4960, 1160, 650, 167}, "Cantidad", Align::Right),
          box({5635, 1100, 1000, 300}),
          fixedText({5660, 1160, 950, 167}, "Valor Unitario", Align::Right),
          box({6635, 1100, 1156, 300}),
          fixedText({6660, 1160, 1100, 167}, "Valor Total", Align::Right)};
}

// The bands are placed so that they do not overlap: the page header ends at 323 + 1135 = 1458,
// above the body at 1479, and the body ends at 1479 + 8708 = 10187, above the page footer at
// 10198.
report::ReportDefinition layout(Locals& loc) {
  const qb40::Buffers& b = qb40::buffers();
  report::ReportDefinition def = report::reportDefinition(
      "RptCTZ", report::kLetter, {302, 1479, 8146, 8708},
      report::Font{"Arial", 8, report::kBlack, report::kWeightNormal});
  // A change of the quotation key opens and closes the group, which ties the client block and the
  // totals to one quotation.
  def.groups = {report::breakOn("quotation", bound(b.CTZ.CNSCTZ))};
  def.bands = {
      report::pageHeader({302, 323, 8146, 1135},
                         frame::reportHeading("Velt1:RptCTZ", "Cotizaciones de Ventas", loc.EMPRESA, {})),
      report::groupHeader("client", "quotation", 1479, clientBlock(loc)),
      report::detail("detail", 365,
                     {box({42, 0, 4896, 365}), field({100, 90, 4800, 167}, "@s100", bound(loc.ARTICULO)),
                      box({4938, 0, 698, 365}),
                      field({4960, 90, 650, 167}, "@n10.2", bound(b.CTZI.Q_COTIZ), Align::Right),
                      box({5635, 0, 1000, 365}),
                      field({5660, 90, 950, 167}, "@n12.2", bound(b.CTZI.Q_OFRECIDA), Align::Right),
                      box({6635, 0, 1156, 365}),
                      field({6660, 90, 1100, 167}, "@n13.2", bound(b.CTZI.PCIO_UNT_OFR), Align::Right)},
                     "quotation"),
      report::groupFooter("totals", "quotation", 1000,
                          {box({0, 0, 7750, 1000}),
                           fixedText({4200, 80, 1800, 167}, "SubTotal :"),
                           field({6000, 80, 1700, 167}, "@n-15.2", bound(GLO::TOTALCTZ), Align::Right),
                           fixedText({4200, 300, 1800, 167}, "Descuento (%) :"),
                           field({6000, 300, 1700, 167}, "@n15.2", bound(b.CTZ.PORC_DSCTO), Align::Right),
                           fixedText({4200, 520, 1800, 167}, "Total :"),
                           field({6000, 520, 1700, 167}, "@n-15.2", bound(GLO::TOTALCTZD), Align::Right),
                           fixedText({4200, 740, 1800, 167}, "Total por Persona :"),
                           field({6000, 740, 1700, 167}, "@n-15.2", bound(GLO::CUOTACTZ), Align::Right)}),
      report::pageFooter({302, 10198, 8146, 167}, {}),
  };
  return def;
}

class RptCTZReport : public frame::ReportFrame {
 public:
  // The layout is built from the parameter `loc`, because the member loc_ is not yet bound while
  // the base class is being constructed.
  RptCTZReport(ui::Window& progress, Locals& loc)
      : ReportFrame("RptCTZ", progress, qb40::managers().CTZ, layout(loc), std::string(kGeometry)), loc_(loc) {
    SecureControls({"?Progress:Cancel"});
    const qb40::Buffers& b = qb40::buffers();
    // The columns are bound to the same fields as the detail band and use the same pictures for
    // dates and numbers, so an export row has to be added while its item is still in the buffers.
    enableExport("Report the CTZ", {{"RAZONSOCIAL", "", report::bound(b.PRO.RAZONSOCIAL)},
                                    {"NIT", "", report::bound(b.PRO.NIT)},
                                    {"DIRECCION", "", report::bound(b.PRO.DIRECCION)},
                                    {"FECHA EMISION", "@d6.", report::bound(b.CTZ.F_EMISION)},
                                    {"NRO", "@n06", report::bound(loc.NRO)},
                                    {"ARTICULO", "", report::bound(loc.ARTICULO)},
                                    {"CANTIDAD", "@n10.2", report::bound(b.CTZI.Q_COTIZ)},
                                    {"VALOR UNITARIO", "@n12.2", report::bound(b.CTZI.Q_OFRECIDA)},
                                    {"VALOR TOTAL", "@n13.2", report::bound(b.CTZI.PCIO_UNT_OFR)}});
  }

  // ImprimirItemsCotizacion, for the header the process read: its items
  // through CTZI's own statement, each with the client and the article of
  // the quotation's warehouse.
  Level TakeRecord() override {
    qb40::Managers& access = qb40::managers();
    qb40::Buffers& b = qb40::buffers();
    // The number is stored as text and converted for the numeric picture "@n06": " 123 " is
    // trimmed and becomes 123, and a text that does not begin with a number becomes 0.
    loc_.NRO = std::atof(trim(b.CTZ.NRO_CTZ.str()).c_str());
    // The statement asks for no order, so the items print in the order in which the database
    // returns them.
    const std::string statement = "SELECT * FROM CTZI WHERE CTZI.CNSCTZ = " + drom::FNSQLFMT(b.CTZ.CNSCTZ.str());
    // A failed statement stops the run: nothing of the quotation prints,
    // not even the text file's heading.
    if (!frame::runStatement(access.CTZI, statement)) return process().fail("CTZI");
    // Written once per quotation, after the statement has succeeded and before the first item; a
    // quotation without items still gets it.
    addTextLine(kTextHeading);
    // next() leaves the item in the CTZI buffer. readArticle needs it there for its key, and the
    // print, export and text steps need all three reads done, so the order of the body matters.
    while (access.CTZI.next() == Level::Benign) {
      readClient();
      readArticle();
      print("detail");
      addExportRow();
      LineaArchivoCotizacion();
    }
    return Level::Benign;
  }

 protected:
  void OpenTables() override {
    OpenRelated("ART");
    qb40::Managers& access = qb40::managers();
    for (db::TableManager* table : {&access.PRO, &access.CTZ, &access.CTZI}) OpenTable(*table);
    // Copied before any page is made, since the page header is bound to this member.
    loc_.EMPRESA = clip(GLO::EMPRESA.get().str());
  }

  // The one quotation handed over, in the user's company.
  void SetFilter() override {
    // Both conditions must hold: a key that belongs to another company selects no row.
    setDrivingRow("CTZ:CNSCTZ = " + drom::FNSQLFMT(clip(GLO::CNSPAF.str())) +
                  " AND CTZ:COMPANIA = " + drom::FNSQLFMT(clip(GLO::CIAUSR.get().str())));
  }

 private:
  void readClient() {
    qb40::Managers& access = qb40::managers();
    // The buffer is cleared before the key is set and again if the client is not found, so a
    // missing client shows as blank instead of as the one read before.
    access.PRO.clearRecord();
    qb40::buffers().PRO.IDTERCERO = qb40::buffers().CTZ.IDTERCERO.str();
    if (access.PRO.tryFetch("PROLLAVE") != Level::Benign) access.PRO.clearRecord();
  }

  void readArticle() {
    qb40::Managers& access = qb40::managers();
    qb40::Buffers& b = qb40::buffers();
    access.ART.clearRecord();
    b.ART.COMPANIA = b.CTZ.COMPANIA.str();
    b.ART.BODEGA = b.CTZ.BODEGA.str();
    b.ART.ARTICULO = b.CTZI.ARTICULO.str();
    if (access.ART.tryFetch("ARTLLAVE") != Level::Benign) access.ART.clearRecord();
    // All three parts come from the ART buffer, so an article that was not found leaves the text
    // blank, its code included.
    loc_.ARTICULO = b.ART.ARTICULO.str() + "  " + b.ART.DESCRIPCION.str() + "  " + b.ART.PRESENTACION.str();
  }

  void LineaArchivoCotizacion() {
    // Only the Archivo destination receives item lines; for the others the call has no effect.
    if (destination() != frame::Destination::Archivo) return;
    const qb40::Buffers& b = qb40::buffers();
    const std::string fields[] = {clip(b.PRO.RAZONSOCIAL.str()),
                                  clip(b.PRO.NIT.str()),
                                  clip(b.PRO.DIRECCION.str()),
                                  format(b.CTZ.F_EMISION, "@d6."),
                                  format(loc_.NRO, "@n06"),
                                  clip(loc_.ARTICULO.str()),
                                  format(b.CTZI.Q_COTIZ, "@n10.2"),
                                  format(b.CTZI.Q_OFRECIDA, "@n12.2"),
                                  format(b.CTZI.PCIO_UNT_OFR, "@n13.2")};
    std::string line;
    // The separator goes before each value except the first, so nine values get eight bars and the
    // line neither starts nor ends with one: "a", "b", "c" would give "a|b|c".
    for (std::size_t i = 0; i < std::size(fields); ++i) line += (i == 0 ? "" : "|") + fields[i];
    addTextLine(line);
  }

  Locals& loc_;
};

void runRptCTZ() {
  frame::runReport<RptCTZReport, Locals>("Velt1:RptCTZ");
}

const frame::Export kRptCTZ{frame::ProcedureName("RptCTZ"), &runRptCTZ, "Cotizaciones de Ventas",
                            "Precios y Cotizaciones"};

}  // namespace

void RptCTZ() { runRptCTZ(); }

}  // namespace velt1::pricing
