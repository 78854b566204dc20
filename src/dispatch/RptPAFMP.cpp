/*
 * Prints the half-letter voucher of one request, as a dispatch or as a return, from rows handed in
 * or read from PAFD. One driving row does it all: TakeRecord collects the rows with a quantity
 * above 0, settles the footer total, and then takes and prints them one by one. take() fills
 * Locals and the buffers for an item and must run before each print, export row or text line. The
 * request header itself is not fetched: the PAF buffer must already hold it when the report
 * starts.
 */
#include "dispatch/RptPAFMP.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "dispatch/dispatch_globals.h"
#include "dispatch/half_letter_layout.h"
#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "frame/report_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message.h"
#include "requests/request_globals.h"

namespace velt1::dispatch {
namespace {

using Locals = HalfLetterLocals;

// The items of one run: the posting's rows, or none to read them from PAFD.
struct Source {
  // Chooses the quantity, the layout with its geometry and the text line's columns; for a return
  // it also makes the line totals 0.
  bool returns = false;
  // Not owned: the caller's queue has to live until the run ends. Null also means that the footer
  // total comes from GLO:TOTAL.
  const qb40::QPAFD* rows = nullptr;
};

class HalfLetterReport : public frame::ReportFrame {
 public:
  HalfLetterReport(ui::Window& progress, Locals& loc, Source source)
      : ReportFrame(source.returns ? "RptPAFDEVMP" : "RptPAFMP", progress, qb40::managers().VSV,
                    halfLetterLayout(loc, source.returns),
                    source.returns ? kHalfLetterReturnGeometry : kHalfLetterGeometry),
        loc_(loc),
        source_(source) {
    SecureControls({"?Progress:Cancel"});
    enableExport("Report the PAFD", {});
  }

  // The driving row prints the request; a second one prints nothing more.
  Level TakeRecord() override {
    if (done_) return Level::Benign;
    done_ = true;
    loc_.FECHA = GLO::FECHA.get();
    loc_.HORA = GLO::HORA.get();
    // Looks up the contracting company from the PAF buffer, once, since all items share the
    // request.
    readThirdParty();
    const std::vector<qb40::PAFDRecord> items = selected();
    // The footer shows the total on every page, so it is known before the first.
    loc_.TOTAL = source_.rows != nullptr ? printedTotal(items) : GLO::TOTAL.get();
    bool headed = false;
    for (const qb40::PAFDRecord& item : items) {
      take(item);
      // Printed after the first take(), so that the item's article and the warehouse are in the
      // buffers by then. With no item selected neither header nor detail is printed.
      if (!headed) print("request");
      headed = true;
      addExportRow();
      if (destination() == frame::Destination::Archivo) addTextLine(itemLine());
      print("detail");
    }
    return Level::Benign;
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("VSV");
    for (db::TableManager* table : {&access.ART, &access.PAF, &access.PAFD, &access.TRA, &access.PRO, &access.BDG}) {
      OpenTable(*table);
    }
    loc_.EMPRESA = clip(GLO::EMPRESA.get().str());
    loc_.BODEGA = clip(GLO::BODEGA.get().str());
    loc_.USUARIO = clip(GLO::USUARIO.get().str());
  }

 private:
  // The one place that decides which quantity counts, for choosing the rows as well as for the
  // line.
  double quantityOf(const qb40::PAFDRecord& item) const {
    return source_.returns ? item.Q_P_APROB_D : item.Q_P_APROB_P;
  }

  // The items with a quantity to deliver (to return) above 0, in item order.
  std::vector<qb40::PAFDRecord> selected() {
    // The rows are gathered in full before printing because they are gone through twice when the
    // total has to be added up.
    std::vector<qb40::PAFDRecord> out;
    if (source_.rows != nullptr) {
      for (std::size_t n = 0; n < source_.rows->records(); ++n) {
        if (quantityOf((*source_.rows)[n]) > 0) out.push_back((*source_.rows)[n]);
      }
      return out;
    }
    db::TableManager& items = qb40::managers().PAFD;
    const std::string statement = "SELECT * FROM PAFD WHERE PAFD.CNSPAF = " +
                                  drom::FNSQLFMT(clip(GLO::CNSPAF.str())) + " ORDER BY PAFD.ITEM_P";
    if (items.sql(statement) != Level::Benign) {
      // The failed statement goes to the clipboard and is shown with the file error. The empty
      // list that is returned ends the run without printed items.
      ui::setClipboard(statement);
      ui::message(statement + " " + items.fileError());
      return out;
    }
    while (items.next() == Level::Benign) {
      if (quantityOf(qb40::buffers().PAFD) > 0) out.push_back(qb40::buffers().PAFD);
    }
    return out;
  }

  // Runs take() only for the SUBTOTAL it leaves, so the total follows the same rule as the printed
  // lines. It leaves the buffers at the last item, which is why the print loop has to take each
  // item again.
  double printedTotal(const std::vector<qb40::PAFDRecord>& items) {
    double sum = 0;
    if (source_.returns) return sum;
    for (const qb40::PAFDRecord& item : items) {
      take(item);
      sum += loc_.SUBTOTAL;
    }
    return sum;
  }

  // The item with its article, rate and line total, and the warehouse.
  void take(const qb40::PAFDRecord& item) {
    qb40::Buffers& b = qb40::buffers();
    loc_.ITEM = item;
    loc_.QUANTITY = quantityOf(item);
    b.ART = qb40::ARTRecord{};
    b.ART.COMPANIA = clip(GLO::CIAUSR.get().str());
    b.ART.BODEGA = clip(GLO::BODEGA.get().str());
    b.ART.ARTICULO = clip(item.ARTICULO.str());
    // An unknown article becomes an empty record: the item still prints, with a blank description
    // and rate 0.
    if (qb40::managers().ART.tryFetch("ARTLLAVE") != Level::Benign) b.ART = qb40::ARTRecord{};
    // Here the article's IVA text is itself the percentage, with no look-up in IPF. Blank or
    // non-numeric text gives 0.
    loc_.RATE = std::atof(clip(b.ART.IVA.str()).c_str());
    // The tax is part of the line total: 2 units at price 100 with rate 19 give 2 * (100 + 19) =
    // 238. A return carries no prices, so its total is 0.
    loc_.SUBTOTAL = source_.returns ? 0 : loc_.QUANTITY * (item.PRECIO + item.PRECIO * loc_.RATE / 100);
    b.BDG = qb40::BDGRecord{};
    b.BDG.COMPANIA = clip(GLO::CIAUSR.get().str());
    b.BDG.BODEGA = clip(GLO::BODEGA.get().str());
    if (qb40::managers().BDG.tryFetch("BDGLLAVE") != Level::Benign) b.BDG = qb40::BDGRecord{};
  }

  // "Empresa :" names the contracting company: its third-party row.
  static void readThirdParty() {
    qb40::Buffers& b = qb40::buffers();
    b.PRO = qb40::PRORecord{};
    b.PRO.IDTERCERO = clip(b.PAF.IDCONTRATANTE.str());
    // An empty company key skips the look-up, and a failed one is treated alike: the record is
    // emptied, so no other third party's name shows.
    if (b.PRO.IDTERCERO.str().empty() || qb40::managers().PRO.tryFetch("PROLLAVE") != Level::Benign) {
      b.PRO = qb40::PRORecord{};
    }
  }

  // The values, texts clipped and numbers at their picture's full width,
  // with "|" between them.
  std::string itemLine() const {
    const qb40::Buffers& b = qb40::buffers();
    const qb40::PAFRecord& r = b.PAF;
    const qb40::PAFDRecord& i = loc_.ITEM;
    // These 14 request values are repeated on each line. A return adds 5 item values, making 19
    // fields, and a dispatch adds 8, making 22, so a reader of the file has to know which voucher
    // wrote it.
    std::vector<std::string> values{r.PEDIDO.str(),        format(r.F_PEDIDO, "@d6."), r.IDNAVEGACION.str(),
                                    r.COD_PIDIO.str(),     r.NOM_PIDIO.str(),          r.COD_ENTREGA.str(),
                                    r.NOM_ENTREGA.str(),   r.IDCONTRATANTE.str(),      b.PRO.RAZONSOCIAL.str(),
                                    r.IDAFILIADO.str(),    r.NOMAFILIADO.str(),        r.IDHABITACION.str(),
                                    r.IDMEDICO.str(),      r.NOMMEDICO.str()};
    if (source_.returns) {
      values.insert(values.end(), {format(std::atof(i.ITEM_P.str().c_str()), "@n04"), i.ARTICULO.str(),
                                   b.ART.DESCRIPCION.str(), format(i.Q_P_APROB_T, "@n9.2"),
                                   format(loc_.QUANTITY, "@n9.2")});
    } else {
      values.insert(values.end(), {i.ITEM_P.str(), i.ARTICULO.str(), b.ART.DESCRIPCION.str(),
                                   format(i.Q_P_SOLICITA, "@n9.2"), format(loc_.QUANTITY, "@n9.2"),
                                   format(i.PRECIO, "@n13.2"), format(loc_.RATE, "@n10.2"),
                                   format(loc_.SUBTOTAL, "@n13.2")});
    }
    std::string line;
    // Clipping keeps a number's leading blanks.
    for (std::size_t n = 0; n < values.size(); ++n) addTextField(line, clip(values[n]), n + 1 < values.size() ? "|" : "");
    return line;
  }

  Locals& loc_;
  Source source_;
  bool done_ = false;
};

void run(Source source) {
  // The source is copied, but its pointer still leads to the caller's queue. Locals comes before
  // the report so that it outlives the reference the report holds.
  frame::runProcedure([source] {
    Locals loc;
    ui::Window progress(ui::kProgressWindow);
    progress.setTitle("Generando Reporte...");
    HalfLetterReport report(progress, loc, source);
    report.Run();
  });
}

// The exported entries pass no rows, which sends selected() to PAFD and the total to GLO:TOTAL.
void runDispatch() { run({false, nullptr}); }
void runReturn() { run({true, nullptr}); }

// The menu tells the half-letter vouchers from the letter ones.
const frame::Export kRptPAFMP{frame::ProcedureName("RptPAFMP"), &runDispatch,
                              "Control de Despachos de Inventario (media carta)", "Despachos"};
const frame::Export kRptPAFDEVMP{frame::ProcedureName("RptPAFDEVMP"), &runReturn,
                                 "Control de Devoluciones de Inventario (media carta)", "Despachos"};

}  // namespace

void RptPAFMP() { runDispatch(); }
void RptPAFDEVMP() { runReturn(); }
// The queue goes on by address, without a copy, and is only read.
void RptPAFMP(const qb40::QPAFD& rows) { run({false, &rows}); }
void RptPAFDEVMP(const qb40::QPAFD& rows) { run({true, &rows}); }

}  // namespace velt1::dispatch
