/*
 * Prints the vehicle load sheet of the request named in GLO:CNSPAF and gives the same rows to a
 * text file and an export. SetFilter picks the driving PAF row; TakeRecord then prints the heading
 * band, a detail band for each PAFM row and the totals band. Printed controls and export columns
 * are bound to the shared table buffers and to one Locals, so a value must be in place before the
 * print or addExportRow call that shows it. printRow keeps that order: warehouse, article, factor,
 * breakdown, print, text line, export row.
 */
#include "dispatch/RptPAFCarga.h"

#include <cstdlib>
#include <string>

#include "dispatch/pallet_breakdown.h"
#include "dispatch/vehicle_stock.h"
#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "frame/report_frame.h"
#include "frame/sql_conventions.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/report/report_definition.h"
#include "platform/ui/window.h"
#include "requests/request_globals.h"

namespace velt1::dispatch {
namespace {

using report::Align;
using report::bound;
using report::field;
using report::fixedText;

// Repeats the figures layout() builds with: the area 302,42,8146,10948, the 8500 by 11000 paper
// and the 292 height of the detail band. Change both together.
constexpr std::string_view kGeometry =
    "#REPORT,AT(302,42,8146,10948),PAPER(PAPER:USER,8500,11000)#DETAIL,AT(,,,292)";
// Column order of the text file. writeRowLine and the export columns follow the same twelve
// positions, so a column added here has to be added in both of them.
constexpr std::string_view kHeading =
    "FECHA PEDIDO|CLIENTE|PLACA VEHICULO|ORDEN SALIDA|HORA INICIO|FACTURA|NOMBRE AUXILIAR|PRODUCTO|UBICACION|"
    "ESTIBAS|CAJAS|UNIDADES";

// Working values of one run. The report holds them by reference and its controls are bound to
// them, so they must outlive the report.
struct Locals {
  ClockTime HORA = 0;
  Text<80> ARTICULO;
  Text<40> UBICACION;
  Text<20> ESTIBAS;
  Text<20> NCAJAS;
  std::int32_t UNIDADES = 0;
  double TOTAL_EST = 0;
  double TOTAL_CAJA = 0;
  double TOTAL_UNI = 0;
  // Sums quantity / factor with the fraction kept, while TOTAL_CAJA sums the box counts of the
  // pallet breakdown, so the two can differ. A row of 30 with a factor of 12 adds 2.5 here.
  double TOTALCAJAS = 0;
  // The row's values as its text-file line writes them, for the export.
  Text<20> FECHA_T, HORA_T, ESTIBAS_T, NCAJAS_T, UNIDADES_T;
};

// Builds the three bands by binding controls to Locals and to the table buffers. Later code
// assigns new records into those buffers in place, so the controls show whatever the buffer holds
// at the moment of printing.
report::ReportDefinition layout(const Locals& loc) {
  const qb40::Buffers& b = qb40::buffers();
  std::vector<report::Control> heading{
      report::image({100, 50, 1400, 500}, "?Logo", ""),
      fixedText({2500, 50, 4000, 250}, "PLANILLA CONTROL CARGUE", Align::Centre),
      fixedText({2500, 300, 4000, 200}, "Sistema - Tervalon", Align::Centre),
      fixedText({6500, 300, 1600, 200}, "Velt1:RptPAFCarga"),
      fixedText({100, 700, 900, 200}, "FECHA :"),
      field({1000, 700, 1200, 200}, "@d6.", bound(b.PAF.F_PEDIDO)),
      fixedText({2400, 700, 900, 200}, "CLIENTE :"),
      field({3300, 700, 4000, 200}, "@s40", bound(b.WAD.CAMPO_4)),
      fixedText({100, 950, 1700, 200}, "ORDEN DE SALIDA :"),
      field({1800, 950, 1600, 200}, "@s16", bound(b.PAF.PEDIDO)),
      fixedText({3500, 950, 1600, 200}, "PLACA VEHICULO :"),
      field({5100, 950, 1000, 200}, "@s10", bound(b.PAF.IDHABITACION)),
      fixedText({100, 1200, 1300, 200}, "HORA INICIO :"),
      field({1400, 1200, 1000, 200}, "@T3-", bound(loc.HORA)),
      fixedText({2500, 1200, 900, 200}, "FACTURA :"),
      field({3400, 1200, 2000, 200}, "@s20", bound(b.PAF.IDMEDICO)),
      fixedText({100, 1450, 1700, 200}, "NOMBRE AUXILIAR :"),
      field({1800, 1450, 6000, 200}, "@s80", bound(b.PAF.NOM_ENTREGA)),
      fixedText({100, 1750, 3500, 200}, "PRODUCTO"),
      fixedText({3700, 1750, 2000, 200}, "UBICACION"),
      fixedText({5800, 1750, 700, 200}, "ESTIBAS", Align::Right),
      fixedText({6600, 1750, 700, 200}, "CAJAS", Align::Right),
      fixedText({7400, 1750, 700, 200}, "UNIDADES", Align::Right),
  };
  // The x positions repeat those of the column titles at the foot of the heading band, such as
  // 3700 for UBICACION; move a title and its field together.
  std::vector<report::Control> row{
      field({100, 40, 3500, 200}, "@s80", bound(loc.ARTICULO)),
      field({3700, 40, 2000, 200}, "@s40", bound(loc.UBICACION)),
      field({5800, 40, 700, 200}, "@s20", bound(loc.ESTIBAS), Align::Right),
      field({6600, 40, 700, 200}, "@s20", bound(loc.NCAJAS), Align::Right),
      field({7400, 40, 700, 200}, "@n10", bound(loc.UNIDADES), Align::Right),
  };
  // Right edges meet those of the row columns although the boxes are wider: TOTAL_EST ends at 5700
  // + 800 = 6500, as ESTIBAS does at 5800 + 700. Both box totals end at 7300, under CAJAS.
  std::vector<report::Control> totals{
      fixedText({4600, 50, 1100, 200}, "Totales :"),
      field({5700, 50, 800, 200}, "@n10.2", bound(loc.TOTAL_EST), Align::Right),
      field({6500, 50, 800, 200}, "@n10.2", bound(loc.TOTAL_CAJA), Align::Right),
      field({7300, 50, 800, 200}, "@n10.2", bound(loc.TOTAL_UNI), Align::Right),
      fixedText({4600, 300, 1500, 200}, "Total de Cajas :"),
      field({6500, 300, 800, 200}, "@n10.2", bound(loc.TOTALCAJAS), Align::Right),
  };
  report::ReportDefinition def =
      report::reportDefinition("RptPAFCarga", report::Paper{8500, 11000}, {302, 42, 8146, 10948},
                               report::Font{"Arial", 8, report::kBlack, report::kWeightNormal});
  // TakeRecord and printRow print the bands by these names, so renaming one means changing its
  // print call too.
  def.bands = {report::detail("heading", 2000, std::move(heading)), report::detail("detail", 292, std::move(row)),
               report::detail("totals", 600, std::move(totals))};
  return def;
}

std::string literal(std::string_view value) { return drom::FNSQLFMT(clip(value)); }

class RptPAFCargaReport : public frame::ReportFrame {
 public:
  // The base class is built before loc_ is set, so the layout has to come from the parameter loc
  // and not from the member.
  RptPAFCargaReport(ui::Window& progress, Locals& loc)
      : ReportFrame("RptPAFCarga", progress, qb40::managers().PAF, layout(loc), std::string(kGeometry)), loc_(loc) {
    SecureControls({"?Progress:Cancel"});
    const qb40::Buffers& b = qb40::buffers();
    // Dates, times and counts are bound to the _T texts that writeRowLine fills, so the export
    // carries them formatted as in the text file.
    enableExport("Report the PAF", {{"FECHA PEDIDO", "@s20", bound(loc.FECHA_T)},
                                    {"CLIENTE", "@s40", bound(b.WAD.CAMPO_4)},
                                    {"PLACA VEHICULO", "@s20", bound(b.PAF.IDHABITACION)},
                                    {"ORDEN SALIDA", "@s16", bound(b.PAF.PEDIDO)},
                                    {"HORA INICIO", "@s20", bound(loc.HORA_T)},
                                    {"FACTURA", "@s20", bound(b.PAF.IDMEDICO)},
                                    {"NOMBRE AUXILIAR", "@s30", bound(b.PAF.NOM_ENTREGA)},
                                    {"PRODUCTO", "@s80", bound(loc.ARTICULO)},
                                    {"UBICACION", "@s40", bound(loc.UBICACION)},
                                    {"ESTIBAS", "@s20", bound(loc.ESTIBAS_T)},
                                    {"CAJAS", "@s20", bound(loc.NCAJAS_T)},
                                    {"UNIDADES", "@s20", bound(loc.UNIDADES_T)}});
  }

  // Produces the whole sheet for the driving PAF row. A request without load rows still prints its
  // heading and totals of zero.
  Level TakeRecord() override {
    qb40::Buffers& b = qb40::buffers();
    qb40::Managers& access = qb40::managers();
    addTextLine(kHeading);
    // HORA INICIO is the clock time at which the sheet is taken; it is not read from the request.
    loc_.HORA = clockNow();
    // The WAD key is a group and a code: VERTGE supplies the group and the request's IDNAVEGACION
    // the code. Both must be in the buffer before the fetch.
    GLO::GRUPOVEHICULO = drom::VERTGE("Tge:PafIDNAVEGACION");
    b.WAD = qb40::WADRecord{};
    b.WAD.GRUPO = GLO::GRUPOVEHICULO.str();
    b.WAD.CODIGO = b.PAF.IDNAVEGACION.str();
    // A miss blanks the record, so CLIENTE prints empty and the key values just set do not linger
    // in the buffer.
    if (access.WAD.tryFetch("WADLLAVE") != Level::Benign) b.WAD = qb40::WADRecord{};
    loc_.TOTAL_EST = loc_.TOTAL_CAJA = loc_.TOTAL_UNI = loc_.TOTALCAJAS = 0;
    print("heading");
    // The rows are copied out to the end first, so the lookups made for each row do not run in the
    // middle of the PAFM read.
    std::vector<qb40::PAFMRecord> rows;
    // On failure the run ends as Fatal with the heading already printed, but without details or
    // totals.
    if (!frame::runStatement(access.PAFM, "SELECT * FROM PAFM WHERE PAFM.CNSPAF = " + literal(b.PAF.CNSPAF.str()))) {
      process().fail("La planilla no pudo leer sus filas de cargue");
      return Level::Fatal;
    }
    while (access.PAFM.next() == Level::Benign) rows.push_back(b.PAFM);
    for (const qb40::PAFMRecord& row : rows) printRow(row);
    print("totals");
    return Level::Benign;
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (const char* prefix : {"PAF", "UNC"}) OpenRelated(prefix);
    for (db::TableManager* table : {&access.ART, &access.BDG, &access.WAD, &access.PAFD, &access.MVM, &access.PAFM}) {
      OpenTable(*table);
    }
  }

  void SetFilter() override { setDrivingRow("PAF:CNSPAF = " + literal(GLO::CNSPAF.str())); }

 private:
  // The warehouse a row's item is delivered from: that of the request's
  // first item of the article, else GLO:BODEGA.
  std::string rowWarehouse(const qb40::PAFMRecord& row) {
    qb40::Buffers& b = qb40::buffers();
    db::TableManager& items = qb40::managers().PAFD;
    // The order by ITEM_P makes the single next() call return the first item. It leaves that item
    // in the PAFD buffer, which deliveringWarehouse takes along with the driving PAF row.
    const std::string statement = "SELECT * FROM PAFD WHERE PAFD.CNSPAF = " + literal(row.CNSPAF.str()) +
                                  " AND PAFD.ARTICULO = " + literal(row.ARTICULO.str()) + " ORDER BY PAFD.ITEM_P";
    if (items.sql(statement) == Level::Benign && items.next() == Level::Benign) {
      return deliveringWarehouse(b.PAF, b.PAFD);
    }
    return clip(GLO::BODEGA.get().str());
  }

  // Fills Locals from one load row, adds it to the totals and sends it to paper, text file and
  // export. The warehouse comes first because both the article and the factor are read in it.
  void printRow(const qb40::PAFMRecord& row) {
    const qb40::Buffers& b = qb40::buffers();
    const std::string warehouse = rowWarehouse(row);
    readArticle(warehouse, row.ARTICULO.str());
    const double factor = readFactor(warehouse, row.UND.str(), row.UNDCIAL.str());
    loc_.UBICACION = row.UBICACION.str();
    loc_.ARTICULO = cutCodePoints(clip(b.ART.ARTICULO.str()) + "  " + clip(b.ART.DESCRIPCION.str()) + "  " +
                                      clip(b.ART.PRESENTACION.str()),
                                  80);
    const double quantity = row.CANTIDAD;
    // A factor of 0 or less counts no boxes: nothing divides by zero.
    if (factor > 0) loc_.TOTALCAJAS += quantity / factor;
    // The pallet size is held as text; atof turns text that is blank or not a number into 0, and
    // that 0 goes to breakDownQuantity.
    const PalletBreakdown parts =
        breakDownQuantity(quantity, std::atof(trim(b.ART.Q_ESTIBA.str()).c_str()), b.ART.PESO_NETO);
    loc_.ESTIBAS = std::to_string(parts.pallets);
    loc_.NCAJAS = std::to_string(parts.boxes);
    loc_.UNIDADES = static_cast<std::int32_t>(parts.units);
    loc_.TOTAL_EST += static_cast<double>(parts.pallets);
    loc_.TOTAL_CAJA += static_cast<double>(parts.boxes);
    loc_.TOTAL_UNI += static_cast<double>(parts.units);
    print("detail");
    // Must run before addExportRow, which would otherwise pick up the _T texts of the row before.
    writeRowLine();
    addExportRow();
  }

  void writeRowLine() {
    const qb40::Buffers& b = qb40::buffers();
    loc_.FECHA_T = format(static_cast<double>(b.PAF.F_PEDIDO), "D6.");
    loc_.HORA_T = format(static_cast<double>(loc_.HORA), "t3");
    loc_.ESTIBAS_T = format(std::atof(loc_.ESTIBAS.str().c_str()), "n10");
    loc_.NCAJAS_T = format(std::atof(loc_.NCAJAS.str().c_str()), "n10");
    loc_.UNIDADES_T = format(static_cast<double>(loc_.UNIDADES), "n10");
    std::string line;
    for (const std::string& value :
         {loc_.FECHA_T.str(), b.WAD.CAMPO_4.str(), b.PAF.IDHABITACION.str(), b.PAF.PEDIDO.str(), loc_.HORA_T.str(),
          b.PAF.IDMEDICO.str(), b.PAF.NOM_ENTREGA.str(), loc_.ARTICULO.str(), loc_.UBICACION.str()}) {
      addTextField(line, clip(value), "|");
    }
    addTextField(line, loc_.ESTIBAS_T.str(), "|");
    addTextField(line, loc_.NCAJAS_T.str(), "|");
    // The last column is appended directly, since no separator follows it.
    line += loc_.UNIDADES_T.str();
    addTextLine(line);
  }

  Locals& loc_;
};

void runRptPAFCarga() { frame::runReport<RptPAFCargaReport, Locals>("Generando Reporte..."); }

const frame::Export kRptPAFCarga{frame::ProcedureName("RptPAFCarga"), &runRptPAFCarga, "Planilla Control Cargue",
                                 "Despachos"};

}  // namespace

void RptPAFCarga() { runRptPAFCarga(); }

}  // namespace velt1::dispatch
