/*
 * Prints the dispatched items of one warehouse, grouped by a break value, for the current company
 * and an optional filter, order and query type. The driving row runs the whole report once: it
 * queries PAFD joined to PAF, and for each row fetches the request header, tests the row against
 * the type and passes it on. A row that passes gets its article and amounts, then DISRMPTOPAF is
 * called, and then the detail band, the export row and the text line are written. All three
 * outputs draw on the same buffers and Locals, so nothing may replace the row until they are done.
 */
#include "dispatch/RptPAFcla.h"

#include <cstdlib>
#include <string>

#include "dispatch/DISRMPTOPAF.h"
#include "dispatch/classification_globals.h"
#include "dispatch/keyed_reads.h"
#include "dispatch/query_type.h"
#include "frame/exports.h"
#include "frame/library.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/report_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/report/report_definition.h"
#include "platform/ui/error_class.h"
#include "platform/ui/window.h"

namespace velt1::dispatch {
namespace {

using report::Align;
using report::bound;
using report::field;
using report::fixedText;

namespace cla = GLO::classified;

// The page box and the detail height of 177 repeat the figures in layout(), so a change to one has
// to be made in the other.
constexpr std::string_view kGeometry = "#REPORT,AT(229,1479,8167,9073),PAPER(PAPER:LETTER)#DETAIL,AT(,,,177)";
// The text file's pictures, read once.
struct TextPictures {
  // The results are dereferenced unchecked, so a picture put here has to be one that parsePicture
  // accepts.
  Picture item = *parsePicture("@n015");
  Picture number = *parsePicture("@n015.2");
  Picture day = *parsePicture("@d6.");
};
const TextPictures& textPictures() {
  // Built at the first call and kept, so the pictures are not parsed again for each line.
  static const TextPictures pictures;
  return pictures;
}
// The nine names follow the order of the fields in LineaArchivoDespacho. The requested quantity is
// not among them, though the page and the export show it.
constexpr const char* kTextHeader =
    "ARTICULO,DESCRIPCION,ITEM,ENTREGADO,FECHA PEDIDO,NRO DESPACHO,NRO NAVEGACION,PRECIO,TOTAL";

// Layout and export columns are bound to these fields, so the object has to outlive the report and
// its fields must be set before a band prints.
struct Locals {
  double ITEM = 0;  // the item number, as the number it is
  double SUBTOTAL = 0;
  double TOTAL = 0;
  Text<20> TPINFORME;
  Text<60> EMPRESA;
  // The page header's warehouse, read once: the break texts read other
  // warehouses into the BDG buffer.
  Text<40> BODEGADESC;
};

// A type outside the four named ones gets an empty caption, so the heading's field stays blank.
std::string captionOf(QueryType type) {
  switch (type) {
    case QueryType::General: return "Generales";
    case QueryType::Pendientes: return "Pendientes";
    case QueryType::Realizadas: return "Realizadas";
    case QueryType::Parciales: return "Parciales";
    default: return {};
  }
}

// Each box is x, y, width and height. The column titles in two rows sit at 900 and 1080, those in
// one row at 1000; the lowest ends at 1080 + 167 = 1247, inside the header band's 1479.
std::vector<report::Control> pageHeading(const Locals& loc) {
  return {
      report::image({0, 0, 1200, 500}, "?Logo", ""),
      field({1300, 0, 3500, 167}, "@s40", bound(loc.EMPRESA)),
      fixedText({1300, 180, 700, 167}, "Bodega :"),
      field({2000, 180, 300, 167}, "@s2", bound(GLO::BODEGA)),
      field({2350, 180, 3000, 167}, "@s40", bound(loc.BODEGADESC)),
      report::pageNumber({6500, 0, 1500, 167}, "@pPagina <<<#p"),
      fixedText({1300, 360, 2000, 167}, "Sistema - Tervalon"),
      fixedText({3400, 360, 2000, 167}, "Ref - Velt1:RptPAFCla"),
      fixedText({5600, 180, 600, 167}, "Fecha :"),
      field({6200, 180, 1000, 167}, "@d6.", bound(GLO::FECHA)),
      fixedText({5600, 360, 600, 167}, "Hora :"),
      field({6200, 360, 1000, 167}, "@t4.", bound(GLO::HORA)),
      field({7200, 360, 900, 167}, "@s12", bound(GLO::USUARIO)),
      fixedText({1300, 560, 3500, 200}, "Informe de Despachos Clasificados", Align::Centre),
      field({4900, 560, 1500, 200}, "@s20", bound(loc.TPINFORME)),
      fixedText({0, 1000, 700, 167}, "Articulo  "),
      fixedText({700, 1000, 2600, 167}, "Descripción  "),
      fixedText({3300, 900, 700, 167}, "Cantidad", Align::Right),
      fixedText({3300, 1080, 700, 167}, "Solicitada", Align::Right),
      fixedText({4050, 1000, 700, 167}, "Fecha "),
      fixedText({4800, 900, 900, 167}, "Nro."),
      fixedText({4800, 1080, 900, 167}, "Despacho"),
      fixedText({5700, 900, 700, 167}, "Nro."),
      fixedText({5700, 1080, 700, 167}, "Navegación"),
      fixedText({6400, 900, 600, 167}, "Cantidad", Align::Right),
      fixedText({6400, 1080, 600, 167}, "Entregada", Align::Right),
      fixedText({7000, 1000, 500, 167}, "Precio", Align::Right),
      fixedText({7500, 1000, 650, 167}, "Total", Align::Right),
  };
}

// Called from the constructor, before any row is read. The fields are therefore bound to the live
// buffers and globals and not given values.
report::ReportDefinition layout(Locals& loc) {
  const qb40::Buffers& b = qb40::buffers();
  report::ReportDefinition def = report::reportDefinition(
      "RptPAFcla", report::kLetter, {229, 1479, 8167, 9073},
      report::Font{"Arial", 7, report::kBlack, report::kWeightNormal});
  // A group ends when RPMTOKEY changes from one printed row to the next. The rows must arrive
  // sorted to match, or the same group would appear several times.
  def.groups = {report::breakOn("rompimiento", bound(cla::RPMTOKEY))};
  // The bands fit together by their figures: the header is 1479 high, where the body starts, and
  // the body's 1479 + 9073 = 10552 is where the footer starts. The last detail column ends at 7500
  // + 650 = 8150, within the width of 8167.
  def.bands = {
      report::pageHeader({229, 0, 8167, 1479}, pageHeading(loc)),
      report::groupHeader("header", "rompimiento", 600,
                          {field({0, 20, 8100, 167}, "@s255", bound(cla::RPMTO)),
                           field({0, 210, 8100, 167}, "@s255", bound(cla::CAMRPMTO)),
                           field({0, 400, 8100, 167}, "@s255", bound(cla::DESCPMTO))}),
      report::detail("detail", 177,
                     {field({0, 0, 300, 167}, "@n04", bound(loc.ITEM)),
                      field({320, 0, 700, 167}, "@s10", bound(b.PAFD.ARTICULO)),
                      field({1050, 0, 2250, 167}, "@s40", bound(b.ART.DESCRIPCION)),
                      field({3300, 0, 700, 167}, "@n8.2", bound(b.PAFD.Q_P_SOLICITA), Align::Right),
                      field({4050, 0, 700, 167}, "@d6.", bound(b.PAF.F_PEDIDO)),
                      field({4800, 0, 900, 167}, "@s16", bound(b.PAF.PEDIDO)),
                      field({5700, 0, 700, 167}, "@s10", bound(b.PAF.IDNAVEGACION)),
                      field({6400, 0, 600, 167}, "@n8.2", bound(b.PAFD.Q_P_APROB_T), Align::Right),
                      field({7000, 0, 500, 167}, "@n12.2", bound(b.PAFD.PRECIO), Align::Right),
                      field({7500, 0, 650, 167}, "@n14.2", bound(loc.SUBTOTAL), Align::Right)},
                     "rompimiento"),
      report::groupFooter("footer", "rompimiento", 250,
                          {fixedText({6400, 40, 1000, 167}, "Total ..."),
                           field({7300, 40, 850, 167}, "@n14.2", bound(loc.TOTAL), Align::Right)}),
      report::pageFooter({229, 10552, 8167, 100}, {}),
  };
  return def;
}

class RptPAFclaReport : public frame::ReportFrame {
 public:
  RptPAFclaReport(ui::Window& progress, Locals& loc)
      : ReportFrame("RptPAFcla", progress, qb40::managers().VSV, layout(loc), std::string(kGeometry)), loc_(loc) {
    SecureControls({"?Progress:Cancel"});
    const qb40::Buffers& b = qb40::buffers();
    // The columns are bound to the same values as the detail band, so addExportRow has to run
    // while the printed row is still in the buffers.
    enableExport("Informe de Despachos Clasificados",
                 {{"ARTICULO", "", bound(b.PAFD.ARTICULO)},
                  {"DESCRIPCION", "", bound(b.ART.DESCRIPCION)},
                  {"ITEM", "@n04", bound(loc.ITEM)},
                  {"SOLICITADA", "@n8.2", bound(b.PAFD.Q_P_SOLICITA)},
                  {"FECHA PEDIDO", "@d6.", bound(b.PAF.F_PEDIDO)},
                  {"NRO DESPACHO", "", bound(b.PAF.PEDIDO)},
                  {"NRO NAVEGACION", "", bound(b.PAF.IDNAVEGACION)},
                  {"ENTREGADO", "@n8.2", bound(b.PAFD.Q_P_APROB_T)},
                  {"PRECIO", "@n12.2", bound(b.PAFD.PRECIO)},
                  {"TOTAL", "@n14.2", bound(loc.SUBTOTAL)}});
  }

  // The driving row runs the whole report.
  Level TakeRecord() override {
    if (done_) return Level::Benign;
    done_ = true;
    // The level goes back to the frame, so a failed query or a cancelled run is not taken for a
    // finished one.
    return ConsultaDespachosClasificados();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("VSV");
    for (db::TableManager* table : {&access.ART, &access.PAF, &access.BDG, &access.PAFD}) OpenTable(*table);
    // Set before any row is read, since the same type gives the heading's caption and later
    // decides which rows pass.
    type_ = queryTypeOf(GLO::TPSLCPAF.get().str());
    loc_.TPINFORME = captionOf(type_);
    loc_.EMPRESA = clip(GLO::EMPRESA.get().str());
    loc_.TOTAL = 0;
  }

  // Each group ends its page when the window asked for it.
  Level OpenReport() override {
    // The base opens the report first, and its failure is returned before any band is changed.
    const Level level = ReportFrame::OpenReport();
    if (level != Level::Benign) return level;
    // SALTO is text: blank, "0" or anything that does not begin with a number gives 0 and leaves
    // the groups running on, while "1" starts a new page after each footer. The band is found by
    // the name layout() gives it.
    if (std::atof(trim(GLO::SALTO.get().str()).c_str()) != 0) {
      if (report::Band* footer = report::findBand(definition(), "footer")) footer->pageAfter = true;
    }
    return level;
  }

 private:
  bool archivo() const { return destination() == frame::Destination::Archivo; }

  // The join limits the rows to one company and warehouse; a blank filter adds nothing.
  // PAFD.ITEM_P comes last in the order, so rows that are equal in ORDEN follow their item number:
  // an ORDEN of PAF.PEDIDO ends the statement with ORDER BY PAF.PEDIDO,PAFD.ITEM_P.
  std::string statement() const {
    std::string sql = " SELECT * FROM PAFD,PAF  WHERE  PAFD.CNSPAF = PAF.CNSPAF AND  PAF.COMPANIA = " +
                      drom::FNSQLFMT(clip(GLO::CIAUSR.get().str())) + " AND " + " PAF.BODEGA = " +
                      drom::FNSQLFMT(clip(GLO::BODEGA.get().str()));
    if (!clip(cla::FILTRADO).empty()) sql = clip(sql) + " AND " + clip(cla::FILTRADO);
    if (!clip(cla::ORDEN).empty()) return clip(sql) + " ORDER BY " + clip(cla::ORDEN) + ",PAFD.ITEM_P";
    return clip(sql) + " ORDER BY PAFD.ITEM_P";
  }

  Level ConsultaDespachosClasificados() {
    qb40::Managers& access = qb40::managers();
    qb40::Buffers& b = qb40::buffers();
    if (archivo()) addTextLine(kTextHeader);
    b.BDG = qb40::BDGRecord{};
    b.BDG.COMPANIA = GLO::CIAUSR.get().str();
    b.BDG.BODEGA = GLO::BODEGA.get().str();
    if (access.BDG.tryFetch("BDGLLAVE") != Level::Benign) b.BDG = qb40::BDGRecord{};
    loc_.BODEGADESC = b.BDG.DESCRIPCION.str();
    const std::string sql = statement();
    if (access.PAFD.sql(sql) != Level::Benign) {
      // There may be no error object, so it is tested before use. The run fails either way, and
      // the message is only shown when there is one.
      if (ui::ErrorClass* errors = frame::GlobalErrors()) {
        errors->StopStatement(access.PAFD.errorText() + " PAFD", access.PAFD.fileError(), sql);
      }
      return process().fail("PAFD");
    }
    Level read;
    // Leaves the loop at any level other than Benign. After it, Fatal is reported as a failure,
    // and the rest count as the normal end of the rows.
    while ((read = access.PAFD.next()) == Level::Benign) {
      b.PAF = qb40::PAFRecord{};
      b.PAF.CNSPAF = b.PAFD.CNSPAF.str();
      // The items come through PAFD, so the header is fetched by its key. Items of one request
      // share the stored record and do not cause a new read. A missing header is left blank, but
      // its item is still tested and can print.
      if (requests_.fetch(b.PAF.CNSPAF.str(), b.PAF, access.PAF, "PAFLLAVE0") != Level::Benign) {
        b.PAF = qb40::PAFRecord{};
      }
      if (!itemPasses(type_, b.PAFD.Q_P_SOLICITA, b.PAFD.Q_P_APROB_T)) continue;
      ImprimirRenglonDespacho();
      // Only rows that passed the type test are counted, so the first pause comes after the 100th
      // printed row. Any answer other than Benign from Yield stops the run as Fatal.
      if (++rows_ % 100 == 0 && process().Yield() != Level::Benign) return Level::Fatal;
    }
    return read == Level::Fatal ? process().fail("PAFD") : Level::Benign;
  }

  void ImprimirRenglonDespacho() {
    qb40::Buffers& b = qb40::buffers();
    b.ART = qb40::ARTRecord{};
    b.ART.COMPANIA = GLO::CIAUSR.get().str();
    b.ART.BODEGA = GLO::BODEGA.get().str();
    b.ART.ARTICULO = b.PAFD.ARTICULO.str();
    // The memo key is made from the same three values that are in the buffer for the real look-up.
    // If only one of them were changed, a stored article could be given to the wrong item.
    const std::string key = memoKey(b.ART.COMPANIA.str(), b.ART.BODEGA.str(), b.ART.ARTICULO.str());
    if (articles_.fetch(key, b.ART, qb40::managers().ART, "ARTLLAVE") != Level::Benign) b.ART = qb40::ARTRecord{};
    // The item number is stored as text and becomes a number for the numeric pictures: "0007"
    // becomes 7.
    loc_.ITEM = std::atof(trim(b.PAFD.ITEM_P.str()).c_str());
    // The amount is for the quantity delivered, not requested: 4 delivered of 10 at price 50 give
    // 200. No tax is added.
    loc_.SUBTOTAL = b.PAFD.PRECIO * b.PAFD.Q_P_APROB_T;
    loc_.TOTAL += loc_.SUBTOTAL;
    // Has to stand between the look-ups and the print: the request, item and article are in the
    // buffers by now, and the print is where the break value is compared.
    DISRMPTOPAF();
    print("detail");
    addExportRow();
    if (archivo()) LineaArchivoDespacho();
  }

  void LineaArchivoDespacho() {
    const qb40::Buffers& b = qb40::buffers();
    const TextPictures& pictures = textPictures();
    // Texts are clipped, while numbers keep the full width of their picture. The order is that of
    // kTextHeader.
    const std::string fields[] = {clip(b.PAFD.ARTICULO.str()),
                                  clip(b.ART.DESCRIPCION.str()),
                                  format(loc_.ITEM, pictures.item),
                                  format(b.PAFD.Q_P_APROB_T, pictures.number),
                                  format(static_cast<double>(b.PAF.F_PEDIDO), pictures.day),
                                  clip(b.PAF.PEDIDO.str()),
                                  clip(b.PAF.IDNAVEGACION.str()),
                                  format(b.PAFD.PRECIO, pictures.number),
                                  format(loc_.SUBTOTAL, pictures.number)};
    std::string line;
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      // The last field gets no comma, so a line has as many fields as the header has names.
      addTextField(line, fields[i], i + 1 < std::size(fields) ? "," : "");
    }
    addTextLine(line);
  }

  Locals& loc_;
  // The rows beside the items, read once per key for the report.
  KeyedReads<qb40::PAFRecord> requests_;
  KeyedReads<qb40::ARTRecord> articles_;
  BreakWarehouseMemo warehouses_;
  QueryType type_ = QueryType::Other;
  bool done_ = false;
  long rows_ = 0;
};

// The export and the public function both come through here, so a start from the menu and a call
// from other code run the same report.
void runRptPAFcla() { frame::runReport<RptPAFclaReport, Locals>("Velt1:RptPAFcla"); }

const frame::Export kRptPAFcla{frame::ProcedureName("RptPAFcla"), &runRptPAFcla,
                               "Informe de Despachos Clasificados", "Despachos"};

}  // namespace

void RptPAFcla() { runRptPAFcla(); }

}  // namespace velt1::dispatch
