/*
 * Prints one vehicle request as a single detail band and writes each of its items to an export row
 * and a bar-separated text line. TakeRecord calls dispatchDocument, which reads the vehicle record
 * and the items through the shared qb40 managers and buffers, and documentItem adds article, unit
 * and lot date to each item. The results go into a Locals object whose fields the layout has
 * already bound, so they must be filled before print is called. GLO::CNSPAF selects the request;
 * GLO::CIAUSR and GLO::BODEGA key the article, unit, lot and warehouse lookups.
 */
#include "requests/RptPAFVehic.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <cmath>
#include <string>

#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "frame/report_frame.h"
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

namespace velt1::requests {
namespace {

using report::Align;
using report::bound;
using report::field;
using report::fixedText;

// Repeats the paper size, the report rectangle and the detail height 8615 that layout() gives the
// report definition, so a change in one place needs the same change in the other.
constexpr std::string_view kGeometry =
    "#REPORT,AT(10,42,8271,11656),PAPER(PAPER:USER,8500,10000)#DETAIL,AT(,,,8615)";
// Rows start at y 1700 and step by 250, so the sixteenth is at 5450 and ends at 5650, above the
// notes at 5800. A seventeenth would start at 5700 and run into them.
constexpr std::size_t kPrintedItems = 16;
// The fifth notes line is at 5800 + 4 * 220 = 6680 and ends at 6880; a sixth, from 6900 to 7100,
// would overlap the totals at 7000.
constexpr std::size_t kPrintedNotes = 5;
// The ten columns stand in the same order as the values in writeItemLine and the columns given to
// enableExport; keep the three in step.
constexpr std::string_view kHeading =
    "CAMPO_4|NRO NAVEGACION|AFILIADO|IDAFILIADO|CANTIDAD SOLICITADA|FACTOR|DESCRIPCION|PRESENTACION|UNIDADES|FECHA";

// UNDF holds the conversion factor. TakeRecord fills this struct by position from a DispatchItem,
// so the order of the fields matters.
struct ItemLine {
  Text<10> CANTIDAD, UNDF;
  Text<40> DESCRIPCION;
  Text<30> PRESENT;
  Text<20> UNIDADES;
  Date FECHA = 0;
};

// The controls and export columns are bound to these fields, so the object must outlive the report
// that refers to it.
struct Locals {
  std::int32_t ANO = 0, MES = 0, DIA = 0;
  std::array<ItemLine, kPrintedItems> lines;
  std::array<Text<255>, kPrintedNotes> OBSERVACIONES;
  double TOTAL = 0, TOTAL_UNI = 0, PESO = 0;
  // The item the export's row is taken from.
  ItemLine current;
};

// Gives the shortest text that reads back as the same double, with no fixed number of decimals:
// 2.5 gives "2.5".
std::string plainNumber(double value) { return fmt::format("{}", value); }

std::string literal(std::string_view value) { return drom::FNSQLFMT(value); }

// The whole trimmed text must be a number, otherwise the result is 0: "12" gives 12, while "12A",
// an empty text and a value too large for long give 0.
long itemNumber(const std::string& text) {
  const std::string t = trim(text);
  long value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  return error == std::errc{} && end == t.data() + t.size() ? value : 0;
}

// The receipt date of the item's lowest lot; nullopt when the statement
// failed.
std::optional<Date> lotDate(const std::string& item) {
  qb40::Managers& access = qb40::managers();
  qb40::Buffers& b = qb40::buffers();
  const std::string company = clip(GLO::CIAUSR.get().str()), warehouse = clip(GLO::BODEGA.get().str());
  const std::string lots = "SELECT * FROM ARTL WHERE  ARTL.COMPANIA = " + literal(company) +
                           " AND ARTL.BODEGA = " + literal(warehouse) + " AND ARTL.ARTICULO = " + literal(item) +
                           " ORDER BY ARTL.LOTENROINTERNO";
  // Only a failed statement yields nullopt, which stops the document; an item without lots, or a
  // lot without a LIV record, yields date 0 and the document goes on.
  if (!frame::runStatement(access.ARTL, lots)) return std::nullopt;
  // The statement sorts by lot number, so the first row is the lowest lot and no further row is
  // read.
  if (access.ARTL.next() != Level::Benign) return Date{0};
  const std::string lot = b.ARTL.LOTENROINTERNO.str();
  b.LIV = qb40::LIVRecord{};
  b.LIV.COMPANIA = company;
  b.LIV.BODEGA = warehouse;
  b.LIV.LOTENROINTERNO = lot;
  if (access.LIV.tryFetch("LIVLLAVE") != Level::Benign) return Date{0};
  return b.LIV.FECHARECIBO;
}

// The item in the PAFD buffer, with its article and unit read.
std::optional<DispatchItem> documentItem(DispatchDocument& doc) {
  qb40::Managers& access = qb40::managers();
  qb40::Buffers& b = qb40::buffers();
  const std::string company = clip(GLO::CIAUSR.get().str()), warehouse = clip(GLO::BODEGA.get().str());
  const qb40::PAFDRecord item = b.PAFD;
  // The buffer is emptied before the key is set, so nothing from the previous item's article stays
  // in it; the unit buffer below is treated the same way.
  b.ART = qb40::ARTRecord{};
  b.ART.COMPANIA = company;
  b.ART.BODEGA = warehouse;
  b.ART.ARTICULO = item.ARTICULO.str();
  // A missing article does not stop the document: its record is cleared and the item is still
  // listed.
  if (access.ART.tryFetch("ARTLLAVE") != Level::Benign) access.ART.clearRecord();
  b.UNC = qb40::UNCRecord{};
  b.UNC.COMPANIA = company;
  b.UNC.BODEGA = warehouse;
  // Half of the unit key comes from the article just read, so the article fetch has to come first.
  b.UNC.UND = b.ART.UND.str();
  b.UNC.UNDCIAL = item.UNDCIAL.str();
  if (access.UNC.tryFetch("UNCLLAVE") != Level::Benign) access.UNC.clearRecord();
  const std::optional<Date> date = lotDate(item.ARTICULO.str());
  if (!date) return std::nullopt;
  const double quantity = item.Q_P_SOLICITA;
  const double factor = b.UNC.FACTOR;
  // std::round takes halves away from zero: a factor of 1.5 and a quantity of 3 make 4.5, stored
  // as 5 units.
  const double units = std::round(factor * quantity);
  doc.weight += quantity * b.ART.PESO_BRUTO;
  // Each quantity is rounded before it is added, so two items of 2.5 add 3 + 3 = 6 to the total,
  // not 5. The weight above uses the unrounded quantity.
  doc.total += std::round(quantity);
  doc.totalUnits += units;
  return DispatchItem{plainNumber(quantity), plainNumber(factor), b.ART.DESCRIPCION.str(),
                      b.ART.PRESENTACION.str(), plainNumber(units), *date};
}

}  // namespace

// The result has at least one line: an empty text gives one empty line, and a text ending in a
// line break gives an empty last line.
std::vector<std::string> notesLines(const std::string& notes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t cr = notes.find('\r'); cr != std::string::npos; cr = notes.find('\r', start)) {
    lines.push_back(notes.substr(start, cr - start));
    // For "A\r\nB" the return is at 1, so the next line starts at 3. The min keeps start inside
    // the text when the return is its last character, since substr throws beyond the end.
    start = std::min(cr + 2, notes.size());
  }
  lines.push_back(notes.substr(start));
  return lines;
}

std::optional<DispatchDocument> dispatchDocument() {
  qb40::Managers& access = qb40::managers();
  qb40::Buffers& b = qb40::buffers();
  DispatchDocument doc;
  // The vehicle's group comes from a general setting and, with the request's IDNAVEGACION, forms
  // the key of the WAD record.
  GLO::GRUPOVEHICULO = drom::VERTGE("Tge:PafIDNAVEGACION");
  b.WAD = qb40::WADRecord{};
  b.WAD.GRUPO = GLO::GRUPOVEHICULO.str();
  b.WAD.CODIGO = b.PAF.IDNAVEGACION.str();
  // Without a vehicle record the notes come from a cleared buffer and the document is still
  // produced.
  if (access.WAD.tryFetch("WADLLAVE") != Level::Benign) access.WAD.clearRecord();
  doc.notes = notesLines(b.WAD.OBSERVACIONES.str());
  // Only items in state 1, 3 or 5 belong to the document; the others reach neither the lines nor
  // the totals.
  const std::string items = "SELECT * FROM PAFD WHERE PAFD.CNSPAF = " + literal(b.PAF.CNSPAF.str()) +
                            " AND (PAFD.ESTADO = " + literal("1") + " OR PAFD.ESTADO = " + literal("3") +
                            " OR PAFD.ESTADO = " + literal("5") + ")";
  if (!frame::runStatement(access.PAFD, items)) return std::nullopt;
  // All rows are copied out first because sorting needs the complete set and the manager exposes
  // one row at a time in its buffer.
  std::vector<qb40::PAFDRecord> rows;
  while (access.PAFD.next() == Level::Benign) rows.push_back(b.PAFD);
  // Compares item numbers as numbers, so "10" follows "9". Texts that are not numbers count as 0,
  // and the stable sort keeps equal numbers in the order they were read.
  std::stable_sort(rows.begin(), rows.end(), [](const qb40::PAFDRecord& x, const qb40::PAFDRecord& y) {
    return itemNumber(x.ITEM_P.str()) < itemNumber(y.ITEM_P.str());
  });
  for (const qb40::PAFDRecord& row : rows) {
    // documentItem takes its item from the PAFD buffer, so each sorted row is put back there
    // first.
    b.PAFD = row;
    std::optional<DispatchItem> item = documentItem(doc);
    if (!item) return std::nullopt;
    doc.items.push_back(std::move(*item));
  }
  return doc;
}

namespace {

// Runs before any data is read: the controls are bound to the buffers and to loc, and show what
// these hold when the band is printed.
report::ReportDefinition layout(const Locals& loc) {
  const qb40::Buffers& b = qb40::buffers();
  std::vector<report::Control> c{
      report::image({100, 100, 1400, 600}, "?Logo", ""),
      fixedText({6200, 150, 800, 200}, "Vale :"),
      field({7000, 150, 1200, 200}, "@s10", bound(b.PAF.PEDIDO)),
      field({6200, 450, 500, 200}, "@n-5", bound(loc.DIA)),
      field({6700, 450, 400, 200}, "@n-4", bound(loc.MES)),
      field({7100, 450, 600, 200}, "@n-5", bound(loc.ANO)),
      field({1600, 900, 1400, 200}, "@s12", bound(b.PAF.IDNAVEGACION)),
      field({3100, 900, 3600, 200}, "@s45", bound(b.PAF.NOMAFILIADO)),
      field({6800, 900, 1400, 200}, "@s15", bound(b.PAF.IDAFILIADO)),
      field({100, 1200, 2700, 200}, "@s40", bound(b.WAD.CAMPO_4)),
      field({2800, 1200, 2700, 200}, "@s40", bound(b.WAD.CAMPO_6)),
      field({5500, 1200, 2700, 200}, "@s40", bound(b.WAD.CAMPO_9)),
  };
  for (std::size_t k = 0; k < kPrintedItems; ++k) {
    const ItemLine& line = loc.lines[k];
    const int y = 1700 + static_cast<int>(k) * 250;
    // The last two rows, k 14 and 15, use a wider picture for the units than the others.
    const char* units = k >= 14 ? "@s15" : "@s12";
    c.push_back(field({100, y, 800, 200}, "@s10", bound(line.CANTIDAD), Align::Right));
    c.push_back(field({1000, y, 3000, 200}, "@s40", bound(line.DESCRIPCION)));
    c.push_back(field({4100, y, 1900, 200}, "@s30", bound(line.PRESENT)));
    c.push_back(field({6000, y, 800, 200}, units, bound(line.UNIDADES), Align::Right));
    c.push_back(field({6850, y, 500, 200}, "@s10", bound(line.UNDF), Align::Right));
    c.push_back(field({7400, y, 800, 200}, "@d6.", bound(line.FECHA)));
  }
  for (std::size_t k = 0; k < kPrintedNotes; ++k) {
    c.push_back(field({100, 5800 + static_cast<int>(k) * 220, 8000, 200}, "@s255", bound(loc.OBSERVACIONES[k])));
  }
  // The elements of an initializer list are const, so each control is copied into the loop
  // variable and that copy is moved.
  for (report::Control control :
       {fixedText({100, 7000, 1300, 200}, "Total Cajas :"),
        field({1400, 7000, 1000, 200}, "@n10.2", bound(loc.TOTAL), Align::Right),
        fixedText({2600, 7000, 1500, 200}, "Total Unidades :"),
        field({4100, 7000, 1000, 200}, "@n10.2", bound(loc.TOTAL_UNI), Align::Right),
        field({5300, 7000, 1400, 200}, "@n14.2", bound(loc.PESO), Align::Right),
        fixedText({100, 7400, 1300, 200}, "Nro de Guia :"),
        field({1400, 7400, 1200, 200}, "@s10", bound(b.PAF.IDHABITACION)),
        field({100, 7800, 4000, 200}, "@s50", bound(b.PAF.NOM_PIDIO)),
        field({4200, 7800, 3400, 200}, "@s40", bound(b.BDG.DESCRIPCION))}) {
    c.push_back(std::move(control));
  }
  report::ReportDefinition def = report::reportDefinition(
      "RptPAFVehic", report::Paper{8500, 10000}, {10, 42, 8271, 11656},
      report::Font{"Tahoma", 8, report::kBlack, report::kWeightNormal});
  def.bands = {report::detail("detail", 8615, std::move(c))};
  return def;
}

class RptPAFVehicReport : public frame::ReportFrame {
 public:
  // The base class is built before loc_, so layout() has to use the parameter loc.
  RptPAFVehicReport(ui::Window& progress, Locals& loc)
      : ReportFrame("RptPAFVehic", progress, qb40::managers().PAF, layout(loc), std::string(kGeometry)),
        loc_(loc) {
    SecureControls({"?Progress:Cancel"});
    enableExport("Report the PAF", {{"CAMPO_4", "@s40", bound(qb40::buffers().WAD.CAMPO_4)},
                                    {"NRO NAVEGACION", "@s20", bound(qb40::buffers().PAF.IDNAVEGACION)},
                                    {"AFILIADO", "@s45", bound(qb40::buffers().PAF.NOMAFILIADO)},
                                    {"IDAFILIADO", "@s20", bound(qb40::buffers().PAF.IDAFILIADO)},
                                    {"CANTIDAD SOLICITADA", "@s10", bound(loc.current.CANTIDAD)},
                                    {"FACTOR", "@s10", bound(loc.current.UNDF)},
                                    {"DESCRIPCION", "@s40", bound(loc.current.DESCRIPCION)},
                                    {"PRESENTACION", "@s30", bound(loc.current.PRESENT)},
                                    {"UNIDADES", "@s20", bound(loc.current.UNIDADES)},
                                    {"FECHA", "@d6.", bound(loc.current.FECHA)}});
  }

  Level TakeRecord() override {
    qb40::Buffers& b = qb40::buffers();
    const Date date = b.PAF.F_PEDIDO;
    // A request without a date prints zeros, as date 0 is not split into year, month and day.
    loc_.ANO = date == 0 ? 0 : yearOf(date);
    loc_.MES = date == 0 ? 0 : monthOf(date);
    loc_.DIA = date == 0 ? 0 : dayOf(date);
    // The heading is added before the items are read, so it is also there when reading them fails.
    addTextLine(kHeading);
    const std::optional<DispatchDocument> doc = dispatchDocument();
    if (!doc) {
      process().fail("El documento no pudo leer sus items");
      return Level::Fatal;
    }
    for (std::size_t k = 0; k < kPrintedNotes && k < doc->notes.size(); ++k) loc_.OBSERVACIONES[k] = doc->notes[k];
    loc_.TOTAL += doc->total;
    loc_.TOTAL_UNI += doc->totalUnits;
    loc_.PESO = doc->weight;
    for (std::size_t n = 0; n < doc->items.size(); ++n) {
      const DispatchItem& item = doc->items[n];
      ItemLine line{item.quantity, item.factor, item.description, item.presentation, item.units, item.lotDate};
      // Items after the sixteenth are not printed, but they still count in the totals and go to
      // the export and the text lines.
      if (n < kPrintedItems) loc_.lines[n] = line;
      // The export columns are bound to current, so it must be set before addExportRow.
      loc_.current = line;
      addExportRow();
      writeItemLine(line);
    }
    b.BDG = qb40::BDGRecord{};
    b.BDG.COMPANIA = clip(GLO::CIAUSR.get().str());
    b.BDG.BODEGA = clip(GLO::BODEGA.get().str());
    if (qb40::managers().BDG.tryFetch("BDGLLAVE") != Level::Benign) qb40::managers().BDG.clearRecord();
    // The one band holds the whole document, so it is printed last, once the items, totals and
    // warehouse are in place.
    print("detail");
    return Level::Benign;
  }

 protected:
  // Covers each table that TakeRecord, dispatchDocument and their helpers read; a new lookup needs
  // its table added here.
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (const char* prefix : {"ART", "PAF", "UNC"}) OpenRelated(prefix);
    for (db::TableManager* table : {&access.BDG, &access.WAD, &access.PAFD, &access.ARTL, &access.LIV}) {
      OpenTable(*table);
    }
  }

  // GLO::CNSPAF must hold the request's key before the report runs.
  void SetFilter() override { setDrivingRow("PAF:CNSPAF = " + literal(GLO::CNSPAF.str())); }

 private:
  // Relies on the WAD record that dispatchDocument left in the buffer for the first column.
  void writeItemLine(const ItemLine& line) {
    const qb40::Buffers& b = qb40::buffers();
    std::string text;
    for (const std::string& value :
         {b.WAD.CAMPO_4.str(), b.PAF.IDNAVEGACION.str(), b.PAF.NOMAFILIADO.str(), b.PAF.IDAFILIADO.str(),
          line.CANTIDAD.str(), line.UNDF.str(), line.DESCRIPCION.str(), line.PRESENT.str(), line.UNIDADES.str()}) {
      text += clip(value) + "|";
    }
    // A date of 0 leaves the field empty. A bar follows this last value too, unlike in the
    // heading.
    text += (line.FECHA == 0 ? std::string() : format(static_cast<double>(line.FECHA), "@d6.")) + "|";
    addTextLine(text);
  }

  Locals& loc_;
};

void runRptPAFVehic() {
  frame::runReport<RptPAFVehicReport, Locals>("Generando Reporte...");
}

const frame::Export kRptPAFVehic{frame::ProcedureName("RptPAFVehic"), &runRptPAFVehic,
                                 "Documento de Despacho del Vehiculo", "Solicitudes de Salida"};

}  // namespace

void RptPAFVehic() { runRptPAFVehic(); }

}  // namespace velt1::requests
