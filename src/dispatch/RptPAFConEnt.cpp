/*
 * Prints the bottled-liquor delivery control sheet for the movement in GLO:CNSMVI, and writes its
 * figures to a text file. OpenTables decides where the sheet's date comes from, SetFilter picks
 * the driving MVI row, and TakeRecord reads the matching MVM lines. For each line takeLine looks
 * up the article, unit and batch and fills Locals, after which the sheet is printed and a data
 * line written; one record line closes the run. The controls are bound to Locals and to the shared
 * MVI and LIV buffers, so lookups must come before the print.
 */
#include "dispatch/RptPAFConEnt.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dispatch/pallet_breakdown.h"
#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/report_frame.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/report/report_definition.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/window.h"

namespace velt1::dispatch {
namespace {

using report::Align;
using report::bound;
using report::field;
using report::fixedText;
using report::line;

constexpr std::string_view kDisplayName = "Velt1:RptPAFConEnt";
// Repeats the figures given to layout(): the area 94,21,8146,4479, the paper size and the 3708
// height of the one detail band.
constexpr std::string_view kGeometry =
    "#REPORT,AT(94,21,8146,4479),PAPER(PAPER:USER,8500,11000)#DETAIL,AT(,,,3708)";
// This picture and kDatePicture are handed to field() through data(), which carries no length.
// They must stay whole string literals, whose terminating zero marks the end.
constexpr std::string_view kTotalPicture = "@n15.2";
constexpr std::string_view kTotalRecordPicture = "@n015.2";
constexpr std::string_view kDatePicture = "@d6.";
// Sixteen columns in the order writeDataLine writes them. The batch column receives the reception
// date, not the batch number.
constexpr std::string_view kHeading =
    "NRO,AÑO,MES,DIA,PRODUCTO,REF. GARRAFA,REF. BOTELLA,REF. MEDIA,OTRA REFERENCIA,LOTE,ESTIBAS,CAJAS,UNIDADES,"
    "ZONA,UBICACION,TOTAL UNIDADES";

// Values of the line in hand. They start as zeros and blanks, which is what the closing record
// line shows for whatever no line has filled.
struct Locals {
  Text<60> ARTICULO;
  Text<1> garrafa, botella, media, otra;
  std::int32_t ano = 0, mes = 0, dia = 0;
  Text<20> estibas, ncajas;
  std::int32_t UNIDADES = 0;
  Text<40> zona, ubicacion;
  double TOTALUNI = 0;
  Text<60> EMPRESA;
};

// The number a 40-character global holds; 0 when it holds none.
std::int64_t numberIn(const std::string& text) {
  const std::string t = trim(text);
  std::int64_t value = 0;
  // The whole trimmed text must be a number: " 125 " gives 125, while "12A", "+5", an empty text
  // and a value too large for 64 bits give 0.
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  return error == std::errc{} && end == t.data() + t.size() ? value : 0;
}

// A date of 0 means no date and gives an empty text instead of a formatted one.
std::string dateText(Date date) { return date == 0 ? std::string() : format(static_cast<double>(date), kDatePicture); }

// The order of the controls matters beyond the drawing: writeRecordLine lists them by position, so
// a control added, removed or moved here shifts the numbers written there.
report::ReportDefinition layout(const Locals& loc) {
  const qb40::Buffers& b = qb40::buffers();
  const report::Font heading{"Arial", 12, report::kBlack, report::kWeightBold};
  const report::Font title{"Arial", 10, report::kBlack, report::kWeightBold};
  std::vector<report::Control> c{
      report::image({100, 50, 1300, 600}, "?Logo", ""),
      report::withFont(field({1600, 50, 5000, 250}, "@s60", bound(loc.EMPRESA), Align::Centre), heading),
      report::withFont(fixedText({1600, 330, 5000, 220}, "SISTEMA DE ASEGURAMIENTO DE LA CALIDAD", Align::Centre),
                       title),
      report::withFont(fixedText({1600, 580, 5000, 220}, "CONTROL ENTREGA DE LICORES ENVASADOS", Align::Centre),
                       title),
      fixedText({6800, 100, 500, 200}, "Nro."),
      field({7300, 100, 800, 200}, "@s40", bound(b.MVI.CNSMVI)),
      fixedText({100, 900, 800, 200}, "FECHA"),
      fixedText({1000, 900, 500, 200}, "Ano"),
      fixedText({1600, 900, 500, 200}, "Mes"),
      fixedText({2200, 900, 500, 200}, "Dia"),
      fixedText({3600, 900, 1300, 200}, "Maquina Nro"),
      fixedText({5800, 900, 800, 200}, "Turno"),
      line({3600, 1350, 2000, 0}),
      line({5800, 1350, 2200, 0}),
      field({1600, 1120, 400, 200}, "@n02", bound(loc.mes)),
      field({2200, 1120, 400, 200}, "@n02", bound(loc.dia)),
      field({1000, 1120, 500, 200}, "@n04", bound(loc.ano)),
      fixedText({4800, 1500, 400, 200}, "G", Align::Centre),
      fixedText({5300, 1500, 400, 200}, "B", Align::Centre),
      fixedText({5800, 1500, 400, 200}, "M", Align::Centre),
      fixedText({6300, 1500, 500, 200}, "Otra", Align::Centre),
      fixedText({100, 1750, 1200, 200}, "PRODUCTO"),
      field({1300, 1750, 6700, 200}, "@s60", bound(loc.ARTICULO)),
      fixedText({3400, 2000, 1300, 200}, "REFERENCIA :"),
      field({4800, 2000, 400, 200}, "@s1", bound(loc.garrafa), Align::Centre),
      field({5300, 2000, 400, 200}, "@s1", bound(loc.botella), Align::Centre),
      field({5800, 2000, 400, 200}, "@s1", bound(loc.media), Align::Centre),
      field({6300, 2000, 500, 200}, "@s1", bound(loc.otra), Align::Centre),
      fixedText({100, 2000, 700, 200}, "LOTE :"),
      field({800, 2000, 1300, 200}, kDatePicture.data(), bound(b.LIV.FECHARECIBO)),
      fixedText({100, 2300, 1100, 200}, "ESTIBAS :"),
      field({1300, 2300, 1200, 200}, "@s15", bound(loc.estibas)),
      fixedText({2700, 2300, 900, 200}, "CAJAS :"),
      field({3600, 2300, 1200, 200}, "@s15", bound(loc.ncajas)),
      fixedText({5000, 2300, 1100, 200}, "UNIDADES :"),
      field({6200, 2300, 1200, 200}, "@n15", bound(loc.UNIDADES)),
      fixedText({100, 2600, 700, 200}, "ZONA :"),
      field({800, 2600, 3300, 200}, "@s40", bound(loc.zona)),
      fixedText({4300, 2600, 1700, 200}, "TOTAL UNIDADES :"),
      field({6000, 2600, 1400, 200}, kTotalPicture.data(), bound(loc.TOTALUNI), Align::Right),
      fixedText({100, 2900, 1200, 200}, "UBICACION :"),
      field({1300, 2900, 3300, 200}, "@s40", bound(loc.ubicacion)),
      line({100, 3400, 2600, 0}),
      line({2900, 3400, 2400, 0}),
      fixedText({100, 3450, 2600, 200}, "Supervisor Dir. Envasado y Anejamiento"),
      fixedText({2900, 3450, 2400, 200}, "Supervisor Bodega"),
      line({5500, 3400, 2500, 0}),
      fixedText({5500, 3450, 2500, 200}, "Almacenista"),
      fixedText({6400, 3480, 1700, 180}, "Rev: 03  311-CM-001 ", Align::Right),
  };
  report::ReportDefinition def = report::reportDefinition(
      "RptPAFConEnt", report::Paper{8500, 11000}, {94, 21, 8146, 4479},
      report::Font{"Arial", 9, report::kBlack, report::kWeightNormal});
  def.bands = {report::detail("detail", 3708, std::move(c))};
  return def;
}

class RptPAFConEntReport : public frame::ReportFrame {
 public:
  // The layout is built from the parameter loc because the member loc_ is not yet set while the
  // base class is constructed.
  RptPAFConEntReport(ui::Window& progress, Locals& loc)
      : ReportFrame("RptPAFConEnt", progress, qb40::managers().MVI, layout(loc), std::string(kGeometry)), loc_(loc) {
    SecureControls({"?Progress:Cancel"});
    enableExport("Report the MVI", {});
  }

  // Handles one MVI row: a sheet and a data line for each matching debit line, then a single
  // record line. It returns Benign even when the statement fails or finds nothing.
  Level TakeRecord() override {
    qb40::Managers& access = qb40::managers();
    qb40::Buffers& b = qb40::buffers();
    addTextLine(kHeading);
    const std::string statement = "SELECT * FROM MVM WHERE MVM.CNSMVI = " +
                                  drom::FNSQLFMT(clip(GLO::CNSMVI.get().str())) +
                                  " AND MVM.DB_CR = " + drom::FNSQLFMT("DB") +
                                  " AND MVM.CNS = " + drom::FNSQLFMT(clip(GLO::CNSMVM.get().str()));
    // The statement is stored before it runs, so the global holds it even if it fails.
    GLO::FILTRADO.set(statement);
    // Without a matching line these two would stay blank; set here, the record line shows them as
    // 0.
    loc_.estibas = "0";
    loc_.ncajas = "0";
    // A failed statement is a sheet without its line, as a line not found.
    if (access.MVM.sql(statement) == Level::Benign) {
      while (access.MVM.next() == Level::Benign) {
        // The argument is the live MVM buffer, not a copy. The lookups inside touch ART, UNC, LIV
        // and DTS only; a read of MVM there would overwrite the line and disturb this loop.
        takeLine(b.MVM);
        print("detail");
        addExportRow();
        writeDataLine();
      }
    }
    // Runs after the loop, so it carries the values of the last line printed.
    writeRecordLine();
    return Level::Benign;
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("ART");
    OpenRelated("UNC");
    for (db::TableManager* table : {&access.LIV, &access.MVM, &access.DTS}) OpenTable(*table);
    loc_.EMPRESA = clip(GLO::EMPRESA.get().str());
    // The date of the line in hand, when the buffer holds the line printed;
    // a report started on its own thread finds the buffer empty and takes
    // the date from the line it reads.
    const qb40::MVMRecord& inHand = qb40::buffers().MVM;
    // This has to be settled here, because the statement in TakeRecord overwrites the MVM buffer.
    // The test against 0 keeps an empty buffer from matching a global that holds no number, which
    // numberIn also reads as 0.
    dateFromBuffer_ = inHand.CNSMVM != 0 && inHand.CNSMVM == numberIn(GLO::CNSMVM.get().str());
    if (dateFromBuffer_) setDate(inHand.F_TRANS);
    process().setUserText(kDisplayName);
  }

  void SetFilter() override {
    // The number goes into the filter unquoted, so it passes through numberIn first; a global
    // without a valid number filters on 0.
    setDrivingRow(fmt::format("MVI:CNSMVI = {}", numberIn(GLO::CNSMVI.get().str())));
  }

 private:
  // A date of 0 sets the three parts to 0 and is not passed to the calendar functions.
  void setDate(Date date) {
    loc_.ano = date == 0 ? 0 : yearOf(date);
    loc_.mes = date == 0 ? 0 : monthOf(date);
    loc_.dia = date == 0 ? 0 : dayOf(date);
  }

  // Fills Locals and the LIV buffer for one line. A failed lookup replaces its buffer with a blank
  // record, so neither the key values nor the previous line's data reach the sheet.
  void takeLine(const qb40::MVMRecord& mvm) {
    qb40::Managers& access = qb40::managers();
    qb40::Buffers& b = qb40::buffers();
    // A date already taken from the buffer in OpenTables stands for the whole run and is not
    // replaced by that of the line.
    if (!dateFromBuffer_) setDate(mvm.F_TRANS);
    const std::string company = clip(GLO::CIAUSR.get().str());
    b.ART = qb40::ARTRecord{};
    b.ART.COMPANIA = company;
    b.ART.BODEGA = clip(GLO::BODEGA.get().str());
    b.ART.ARTICULO = mvm.ARTICULO.str();
    if (access.ART.tryFetch("ARTLLAVE") != Level::Benign) b.ART = qb40::ARTRecord{};
    loc_.ARTICULO = b.ART.ARTICULO.str() + "   " + b.ART.DESCRIPCION.str() + "   " + b.ART.PRESENTACION.str();

    b.UNC = qb40::UNCRecord{};
    b.UNC.COMPANIA = company;
    b.UNC.BODEGA = clip(GLO::BODEGA.get().str());
    b.UNC.UND = mvm.UND.str();
    b.UNC.UNDCIAL = mvm.UNDCIAL.str();
    if (access.UNC.tryFetch("UNCLLAVE") != Level::Benign) b.UNC = qb40::UNCRecord{};
    // The quantity times the unit's factor: 10 with a factor of 12 gives 120. It needs the UNC
    // lookup above to have run for this line.
    loc_.TOTALUNI = mvm.Q_MVMES * b.UNC.FACTOR;

    // The breakdown works on Q_MVMES as it stands, not on the multiplied total. A pallet size that
    // is blank or not numeric goes in as 0, the result of atof.
    const PalletBreakdown figures =
        breakDownQuantity(mvm.Q_MVMES, std::atof(trim(b.ART.Q_ESTIBA.str()).c_str()), b.ART.PESO_NETO);
    loc_.estibas = std::to_string(figures.pallets);
    loc_.ncajas = std::to_string(figures.boxes);
    loc_.UNIDADES = static_cast<std::int32_t>(figures.units);
    markReference(b.ART.PRESENTACION.str());
    readBatch(mvm);
  }

  // Puts an X in exactly one of the four boxes, by the first letter of the presentation: "BOTELLA"
  // marks botella. A lowercase letter, a leading blank or an empty text falls to otra.
  void markReference(const std::string& presentation) {
    // Clearing all four first keeps the mark of the previous line from staying beside the new one.
    loc_.garrafa = loc_.botella = loc_.media = loc_.otra = "";
    // The blank stands in for an empty text, on which front() must not be called.
    const char first = presentation.empty() ? ' ' : presentation.front();
    Text<1>& mark = first == 'B' ? loc_.botella : first == 'M' ? loc_.media : first == 'G' ? loc_.garrafa : loc_.otra;
    mark = "X";
  }

  // The batch's reception date, and its zone and location by their
  // classifier descriptions.
  void readBatch(const qb40::MVMRecord& mvm) {
    qb40::Managers& access = qb40::managers();
    qb40::Buffers& b = qb40::buffers();
    b.LIV = qb40::LIVRecord{};
    b.LIV.COMPANIA = clip(GLO::CIAUSR.get().str());
    // The batch is looked up in the line's own warehouse, whereas the article and the unit use
    // GLO:BODEGA.
    b.LIV.BODEGA = mvm.BODEGA.str();
    b.LIV.LOTENROINTERNO = mvm.LOTENROINTERNO.str();
    if (access.LIV.tryFetch("LIVLLAVE") != Level::Benign) b.LIV = qb40::LIVRecord{};
    // Both calls to describe go through the one DTS buffer; each returns its own string, so the
    // second does not disturb the first. LIV is left loaded because the sheet and both text lines
    // still read FECHARECIBO from it.
    loc_.zona = describe(b.LIV.ZONA_INDICE.str(), b.LIV.ZONA_CODIGO.str());
    loc_.ubicacion = describe(b.LIV.UBIC_INDICE.str(), b.LIV.UBIC_CODIGO.str());
  }
  std::string describe(const std::string& classifier, const std::string& value) {
    qb40::Buffers& b = qb40::buffers();
    b.DTS = qb40::DTSRecord{};
    b.DTS.INDICE = classifier;
    b.DTS.CODIGO = value;
    if (qb40::managers().DTS.tryFetch("DTSLLAVE") != Level::Benign) b.DTS = qb40::DTSRecord{};
    // Cut to 40 to fit the zona and ubicacion fields; a code not found gives an empty description.
    return cutCodePoints(b.DTS.DESCRIPCION.str(), 40);
  }

  void writeDataLine() {
    const qb40::Buffers& b = qb40::buffers();
    std::string text;
    for (const std::string& value :
         {std::to_string(b.MVI.CNSMVI), std::to_string(loc_.ano), std::to_string(loc_.mes), std::to_string(loc_.dia),
          loc_.ARTICULO.str(), loc_.garrafa.str(), loc_.botella.str(), loc_.media.str(), loc_.otra.str(),
          dateText(b.LIV.FECHARECIBO), loc_.estibas.str(), loc_.ncajas.str(), std::to_string(loc_.UNIDADES),
          loc_.zona.str(), loc_.ubicacion.str()}) {
      addTextField(text, clip(value), ",");
    }
    // The total goes last and is appended directly, without a separator after it.
    addTextLine(text + format(loc_.TOTALUNI, kTotalPicture));
  }

  // The header's record line: every item of the sheet in layout order, its
  // value when it shows one, else its number; ruled lines give nothing.
  void writeRecordLine() {
    const qb40::Buffers& b = qb40::buffers();
    // Zero-pads to 15 digits, so month 3 becomes 000000000000003; the data line writes the same
    // month as 3.
    const auto padded = [](std::int32_t n) { return fmt::format("{:015}", n); };
    // An item's number is its position in layout() plus 2: the logo, first there, is 3, and
    // CNSMVI, sixth there, would be 8. Ruled lines are left out but still use up their numbers, so
    // the list goes from 14 to the month in place 17, and omits 45, 46 and 49. Month, day and year
    // stand in the order of the layout, not in that of the data line.
    const std::vector<std::string> items{
        "3", "4", "5", "6", "7", std::to_string(b.MVI.CNSMVI), "9", "10", "11", "12", "13", "14",
        padded(loc_.mes), padded(loc_.dia), padded(loc_.ano), "20", "21", "22", "23", "24", loc_.ARTICULO.str(),
        "26", loc_.garrafa.str(), loc_.botella.str(), loc_.media.str(), loc_.otra.str(), "31",
        dateText(b.LIV.FECHARECIBO), "33", loc_.estibas.str(), "35", loc_.ncajas.str(), "37",
        std::to_string(loc_.UNIDADES), "39", loc_.zona.str(), "41", format(loc_.TOTALUNI, kTotalRecordPicture),
        "43", loc_.ubicacion.str(), "47", "48", "50", "51"};
    std::string text;
    for (const std::string& value : items) addTextField(text, clip(value), ",");
    addTextLine(text);
  }

  Locals& loc_;
  // Set in OpenTables and read in takeLine: true when the date came from the line already in the
  // buffer.
  bool dateFromBuffer_ = false;
};

void runRptPAFConEnt() { frame::runReport<RptPAFConEntReport, Locals>("Generando Reporte..."); }

// Registers the report under its procedure name with the same run function that RptPAFConEnt()
// calls, so both ways in behave alike.
const frame::Export kRptPAFConEnt{frame::ProcedureName("RptPAFConEnt"), &runRptPAFConEnt,
                                  "Control Entrega de Licores Envasados", "Despachos"};

}  // namespace

void RptPAFConEnt() { runRptPAFConEnt(); }

}  // namespace velt1::dispatch
