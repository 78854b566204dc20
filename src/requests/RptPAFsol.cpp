/*
 * Prints the support report of one dispatch request: page heading, one detail band per approved
 * item, a total and signatures, with comma-separated text lines when the destination is Archivo.
 * The VSV table only drives the report; the first driving row makes TakeRecord read the request
 * named by GLO::CNSPAF, its warehouse and its items, and later rows do nothing. The bands are
 * bound to the shared qb40 buffers and to Locals, so each record must be in its buffer before its
 * band is printed. OpenTables fills the company texts, and printItem builds up the total that the
 * closing bands and line use.
 */
#include "requests/RptPAFsol.h"

#include <string>

#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "frame/report_frame.h"
#include "frame/report_signatures.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/report/report_definition.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/window.h"
#include "requests/request_globals.h"

namespace velt1::requests {
namespace {

using report::Align;
using report::bound;
using report::field;
using report::fixedText;

// The report rectangle and the detail height 708 are stated again in layout(); change both
// together.
constexpr std::string_view kGeometry =
    "#REPORT,AT(302,1198,7875,8990),PAPER(PAPER:LETTER)#DETAIL,AT(,,,708)";
// Used for the quantity and the total of the closing text line; the item lines write their
// quantity with numberText instead.
constexpr std::string_view kTextNumber = "@n015.2";
constexpr std::string_view kQuantity = "@n13.2";
const report::Font kArial{"Arial", 8, report::kBlack, report::kWeightNormal};

// Names the 26 values of itemLine in their order, so a column added or moved here must change
// there too.
constexpr const char* kHeader =
    "EMPRESA,NIT,BODEGA,DESCRIPCION,USUARIO,PEDIDO,FECHA PEDIDO,BODEGA,NRO NAVEGACION,COD_PIDIO,NOM_PIDIO,"
    "COD_ENTREGA,NOM_ENTREGA,ARTICULO,DESCRIPCION,UND,SOLICITADA,CCOSTO,Depto,SUCURSAL,UBICACION,AREA,SECCION,"
    "GRUPO,SUBGRUPO,PROYECTO";

// OpenTables fills the company texts and FECHA_IMP, TakeRecord the other date, the time and the
// total. The layout is bound to these fields, so the object must outlive the report.
struct Locals {
  Text<60> EMPRESA;
  Text<20> NIT;
  Text<2> BODEGA;
  Date FECHA = 0;
  ClockTime HORA = 0;
  Date FECHA_IMP = 0;
  double TOTAL = 0;  // T:Q_P_SOLICITA
};

// Shared by the item quantity and the total, which both sit at x 4800 with width 1100, so the
// total lines up under its column.
report::Control quantity(report::Rect at, report::Binding value) {
  return report::withFont(field(at, std::string(kQuantity), value, Align::Right), kArial);
}

// The date at the top right is FECHA, copied from GLO::FECHA. The one beside the dispatch number
// is FECHA_IMP, the day the report was opened; the request's own F_PEDIDO goes only to the text
// lines.
std::vector<report::Control> heading(const Locals& loc) {
  const qb40::Buffers& b = qb40::buffers();
  return {
      report::image({0, 0, 1200, 500}, "?Logo", ""),
      field({1300, 0, 4000, 167}, "@s60", bound(loc.EMPRESA)),
      field({1300, 170, 1500, 167}, "@s20", bound(loc.NIT)),
      fixedText({1300, 340, 700, 167}, "Bodega :"),
      field({2000, 340, 300, 167}, "@s2", bound(loc.BODEGA)),
      field({2350, 340, 3000, 167}, "@s40", bound(b.BDG.DESCRIPCION)),
      fixedText({5600, 0, 600, 167}, "Fecha :"),
      field({6200, 0, 1000, 167}, "@d6.", bound(loc.FECHA)),
      fixedText({5600, 170, 600, 167}, "Hora :"),
      field({6200, 170, 1000, 167}, "@t4.", bound(loc.HORA)),
      report::pageNumber({5600, 340, 1500, 167}, "@pPagina <<<#p"),
      fixedText({5600, 510, 1500, 167}, "Velt1:RptPAFsol"),
      field({7000, 510, 875, 167}, "@s12", bound(b.PAF.USUARIO)),
      fixedText({1300, 560, 4000, 200}, "Informe Soporte de Despachos", Align::Centre),
      fixedText({0, 800, 1000, 167}, "Despacho No."),
      field({1000, 800, 1400, 167}, "@s16", bound(b.PAF.PEDIDO)),
      fixedText({2500, 800, 600, 167}, "Fecha :"),
      field({3100, 800, 1000, 167}, "@d6.", bound(loc.FECHA_IMP)),
      field({4300, 800, 1600, 167}, "@s20", bound(b.PAF.IDNAVEGACION)),
      fixedText({0, 970, 1000, 167}, "Pedido Por :"),
      field({1000, 970, 1600, 167}, "@s20", bound(b.PAF.COD_PIDIO)),
      field({2700, 970, 2600, 167}, "@s30", bound(b.PAF.NOM_PIDIO)),
      fixedText({0, 1140, 1000, 167}, "Entregado a :"),
      field({1000, 1140, 1600, 167}, "@s20", bound(b.PAF.COD_ENTREGA)),
      field({2700, 1140, 2600, 167}, "@s30", bound(b.PAF.NOM_ENTREGA)),
  };
}

std::vector<report::Control> columnCaptions() {
  std::vector<report::Control> captions{fixedText({0, 1330, 900, 167}, "Articulo"),
                                        fixedText({900, 1330, 3300, 167}, "Descripción"),
                                        fixedText({4250, 1330, 500, 167}, "Und"),
                                        fixedText({4800, 1330, 1100, 167}, "Solicitada", Align::Right)};
  int x = 0;
  // Nine captions at steps of 870 put the last at x 6960, ending at 7810 within the width of 7875.
  // layout() places the classifier values with the same step and order.
  for (const char* caption :
       {"Ccosto", "Depto", "Sucursal", "Ubicación", "Area", "Seccion", "Grupo", "SubGrupo", "Proyecto"}) {
    captions.push_back(fixedText({x, 1500, 850, 167}, caption));
    x += 870;
  }
  return captions;
}

// Binds to the buffer records themselves. Assigning a new record to a buffer keeps its address, so
// the bindings stay valid from item to item.
report::ReportDefinition layout(const Locals& loc) {
  const qb40::PAFDRecord& item = qb40::buffers().PAFD;
  const qb40::ARTRecord& article = qb40::buffers().ART;
  report::ReportDefinition def = report::reportDefinition("RptPAFsol", report::kLetter, {302, 1198, 7875, 8990},
                                                          report::Font{"Tahoma", 8, report::kBlack, report::kWeightNormal});
  std::vector<report::Control> header = heading(loc);
  for (report::Control& caption : columnCaptions()) header.push_back(std::move(caption));
  std::vector<report::Control> detail{field({0, 20, 900, 167}, "@s10", bound(item.ARTICULO)),
                                      field({900, 20, 3300, 167}, "@s40", bound(article.DESCRIPCION)),
                                      field({4250, 20, 500, 167}, "@s4", bound(article.UND)),
                                      quantity({4800, 20, 1100, 167}, bound(item.Q_P_SOLICITA))};
  int x = 0;
  // The order follows the captions of columnCaptions(). Pointers are used so that each control is
  // bound to the buffer's field and not to a copy.
  for (const Text<20>* classifier : {&item.CCOSTO, &item.DPTO, &item.SUCURSAL, &item.UBICACION, &item.AREA,
                                     &item.SECCION, &item.GRUPO, &item.SUBGRUPO, &item.PROYECTO}) {
    detail.push_back(field({x, 200, 850, 167}, "@s10", bound(*classifier)));
    x += 870;
  }
  // TakeRecord and printItem choose bands by name, so "detail" and "totals" must stay the same
  // here and in the print calls.
  def.bands = {
      report::pageHeader({302, 0, 7875, 1198}, std::move(header)),
      report::detail("detail", 708, std::move(detail)),
      report::detail("totals", 250, {fixedText({3000, 20, 1200, 167}, "Totales ..."),
                                     quantity({4800, 20, 1100, 167}, bound(loc.TOTAL))}),
      frame::signaturesBand(bound(qb40::buffers().PAF.USUARIO)),
  };
  return def;
}

class RptPAFsolReport : public frame::ReportFrame {
 public:
  // VSV is passed as the driving table, although the printed data comes from the tables read in
  // TakeRecord. The layout gets the parameter loc because loc_ is set only after the base class.
  RptPAFsolReport(ui::Window& progress, Locals& loc)
      : ReportFrame("RptPAFsol", progress, qb40::managers().VSV, layout(loc), std::string(kGeometry)), loc_(loc) {
    SecureControls({"?Progress:Cancel"});
    enableExport("Report the VSV", {});
  }

  // The driving row prints the whole request; a second driving row prints
  // nothing more.
  Level TakeRecord() override {
    // Set before anything is read, so a request that turns out to have no items is not tried again
    // on the next driving row.
    if (done_) return Level::Benign;
    done_ = true;
    loc_.FECHA = GLO::FECHA.get();
    loc_.HORA = GLO::HORA.get();
    if (archivo()) addTextLine(kHeader);
    // The request has to be read before the items, whose statement takes CNSPAF from the PAF
    // buffer.
    readRequest();
    loc_.TOTAL = 0;
    readWarehouse();
    // Both buffers are emptied so that, for a request without items, the closing line does not
    // pick up an article or item left from earlier work.
    qb40::buffers().ART = qb40::ARTRecord{};
    qb40::buffers().PAFD = qb40::PAFDRecord{};
    if (itemsRead()) {
      while (qb40::managers().PAFD.next() == Level::Benign) printItem();
    }
    // The totals band is left out when nothing was added up; the signatures are printed in either
    // case.
    if (loc_.TOTAL > 0) print("totals");
    print("signatures");
    if (archivo()) addTextLine(closingLine());
    return Level::Benign;
  }

 protected:
  // Besides opening the tables, this fills the heading texts, which must be in place before the
  // first page is printed.
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("VSV");
    for (db::TableManager* table : {&access.PAF, &access.PAFD, &access.ART, &access.BDG}) OpenTable(*table);
    loc_.EMPRESA = clip(GLO::EMPRESA.get().str());
    loc_.NIT = clip(GLO::NIT.get().str());
    loc_.BODEGA = clip(GLO::BODEGA.get().str());
    loc_.FECHA_IMP = today();
  }

 private:
  bool archivo() const { return destination() == frame::Destination::Archivo; }

  void readRequest() {
    qb40::Buffers& b = qb40::buffers();
    // CNSPAF alone is the key of the request here; company and warehouse play no part.
    b.PAF.CNSPAF = clip(GLO::CNSPAF.str());
    qb40::managers().PAF.tryFetch("PAFLLAVE0");
  }

  void readWarehouse() {
    qb40::Buffers& b = qb40::buffers();
    b.BDG = qb40::BDGRecord{};
    b.BDG.COMPANIA = GLO::CIAUSR.get().str();
    b.BDG.BODEGA = GLO::BODEGA.get().str();
    // A missing warehouse empties the record, key fields included, so its description prints
    // blank.
    if (qb40::managers().BDG.tryFetch("BDGLLAVE") != Level::Benign) b.BDG = qb40::BDGRecord{};
  }

  // The request's items in item order; a failed statement is shown and
  // leaves the request without items.
  bool itemsRead() {
    db::TableManager& items = qb40::managers().PAFD;
    const std::string statement = "SELECT * FROM PAFD WHERE PAFD.CNSPAF = " +
                                  drom::FNSQLFMT(clip(qb40::buffers().PAF.CNSPAF.str())) + " ORDER BY PAFD.ITEM_P";
    // The manager's own sql call is used, so the failure is reported here: the statement goes to
    // the clipboard and is shown with the file error.
    if (items.sql(statement) == Level::Benign) return true;
    ui::setClipboard(statement);
    ui::message(statement + " " + items.fileError());
    return false;
  }

  void printItem() {
    qb40::Buffers& b = qb40::buffers();
    // The approved quantity only decides whether the item appears; the printed and totalled figure
    // is the requested one. With 10 requested and 4 approved, the line shows 10 and the total
    // grows by 10. A skipped item leaves the ART buffer as it was.
    if (b.PAFD.Q_P_APROB_P <= 0) return;
    b.ART = qb40::ARTRecord{};
    b.ART.COMPANIA = GLO::CIAUSR.get().str();
    b.ART.BODEGA = GLO::BODEGA.get().str();
    b.ART.ARTICULO = b.PAFD.ARTICULO.str();
    // An unknown article prints with a blank description and unit, and its quantity still counts.
    if (qb40::managers().ART.tryFetch("ARTLLAVE") != Level::Benign) b.ART = qb40::ARTRecord{};
    loc_.TOTAL += b.PAFD.Q_P_SOLICITA;
    // The article and the item must both be in their buffers by now, since the band, and the text
    // line after it, read them from there.
    print("detail");
    addExportRow();
    if (archivo()) addTextLine(itemLine());
  }

  std::string itemLine() const {
    const qb40::Buffers& b = qb40::buffers();
    const qb40::PAFRecord& r = b.PAF;
    const qb40::PAFDRecord& i = b.PAFD;
    // The warehouse code appears twice, as in the header. The request date is written as its plain
    // day number, not as a formatted date.
    const std::string values[] = {
        loc_.EMPRESA.str(), loc_.NIT.str(), loc_.BODEGA.str(), b.BDG.DESCRIPCION.str(), r.USUARIO.str(),
        r.PEDIDO.str(), std::to_string(r.F_PEDIDO), loc_.BODEGA.str(), r.IDNAVEGACION.str(), r.COD_PIDIO.str(),
        r.NOM_PIDIO.str(), r.COD_ENTREGA.str(), r.NOM_ENTREGA.str(), i.ARTICULO.str(), b.ART.DESCRIPCION.str(),
        b.ART.UND.str(), numberText(i.Q_P_SOLICITA), i.CCOSTO.str(), i.DPTO.str(), i.SUCURSAL.str(),
        i.UBICACION.str(), i.AREA.str(), i.SECCION.str(), i.GRUPO.str(), i.SUBGRUPO.str(), i.PROYECTO.str()};
    std::string line;
    for (std::size_t n = 0; n < std::size(values); ++n) {
      // A comma follows each value but the last, so the line ends without a separator.
      addTextField(line, clip(values[n]), n + 1 < std::size(values) ? "," : "");
    }
    return line;
  }

  // What the buffers hold once the items are done: the last item read and
  // the article of the last item printed.
  std::string closingLine() const {
    const qb40::Buffers& b = qb40::buffers();
    const qb40::PAFDRecord& i = b.PAFD;
    // The order differs from that of the item lines, and the header does not describe this line.
    // The quantity belongs to the last item read, even if that item was skipped in printing.
    const std::string values[] = {
        b.ART.DESCRIPCION.str(), b.ART.UND.str(), format(i.Q_P_SOLICITA, kTextNumber), i.ARTICULO.str(),
        i.SUCURSAL.str(), i.UBICACION.str(), i.CCOSTO.str(), i.DPTO.str(), i.PROYECTO.str(), i.SUBGRUPO.str(),
        i.GRUPO.str(), i.SECCION.str(), i.AREA.str(), format(loc_.TOTAL, kTextNumber), "58", b.PAF.USUARIO.str(),
        "64", "65", "66"};
    std::string line;
    // Here the last value is followed by a comma too, unlike in itemLine.
    for (const std::string& value : values) addTextField(line, clip(value), ",");
    return line;
  }

  Locals& loc_;
  // Lasts as long as the report object, so a new run starts with it false and prints again.
  bool done_ = false;
};

void runRptPAFsol() {
  frame::runReport<RptPAFsolReport, Locals>("Generando Reporte...");
}

// The browse prints the request without a queue.
void runWithoutQueue() { runRptPAFsol(); }

const frame::Export kRptPAFsol{frame::ProcedureName("RptPAFsol"), &runWithoutQueue, "Informe Soporte de Despachos",
                               "Solicitudes"};

}  // namespace

// The queue is accepted but not read: the items come from the database for the request in
// GLO::CNSPAF, which the caller must have set.
void RptPAFsol(qb40::QPAFD& /*items*/) { runRptPAFsol(); }

}  // namespace velt1::requests
