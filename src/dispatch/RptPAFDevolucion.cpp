/*
 * Prints two reports on returned stock over one shared base: a voucher of the rows a caller hands
 * over, and a list of the rows read from PAFD for one request. A single driving row starts the
 * whole run: TakeRecord clears the buffers, calls the derived printItems, prints the signatures
 * and, for a text file, adds a closing line. The values of an item travel through the shared
 * Locals and the qb40 buffers, so they have to be complete before each print. For an item the
 * order is article, then rate, then tax, then totals, then print, since each step reads what the
 * one before it left.
 */
#include "dispatch/RptPAFDevolucion.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "dispatch/return_voucher_layout.h"
#include "dispatch/voucher_text.h"
#include "frame/activity_log.h"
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

using Locals = ReturnVoucherLocals;

// The column names stand in the order of the values in itemLine, 32 in both, with BODEGA twice in
// both. A column added or moved here has to be added or moved there too.
constexpr const char* kListHeader =
    "EMPRESA,NIT,BODEGA,DESCRIPCION,USUARIO,PEDIDO,FECHA PEDIDO,BODEGA,NRO NAVEGACION,COD_PIDIO,NOM_PIDIO,"
    "COD_ENTREGA,NOM_ENTREGA,ARTICULO,DESCRIPCION,UND,SOLICITADA,APROBADA,SALDO,PRECIO,IVA,VALOR IVA,SUBTOTAL,"
    "CCOSTO,Depto,SUCURSAL,UBICACION,AREA,SECCION,GRUPO,SUBGRUPO,PROYECTO";

void trace(const std::string& line) { frame::addLogLine(line); }

// What both reports do: the request, warehouse, article and tax-rate
// look-ups, the tax of a line and the lines of the text file.
class ReturnVoucherBase : public frame::ReportFrame {
 public:
  // The flag `list` picks layout and geometry together, so the two cannot come from different
  // reports. VSV serves only as the table that drives the run; the items come from elsewhere.
  ReturnVoucherBase(std::string_view label, ui::Window& progress, Locals& loc, bool list)
      : ReportFrame(label, progress, qb40::managers().VSV, returnVoucherLayout(loc, list),
                    list ? kReturnListGeometry : kReturnVoucherGeometry),
        loc_(loc) {
    SecureControls({"?Progress:Cancel"});
  }

  // The driving row prints the run; a second one prints nothing more.
  Level TakeRecord() override {
    if (done_) return Level::Benign;
    done_ = true;
    loc_.FECHA = GLO::FECHA.get();
    loc_.HORA = GLO::HORA.get();
    qb40::Buffers& b = qb40::buffers();
    // Article, rate and item are emptied because the signatures and the run line follow even when
    // no item prints, and would otherwise show what an earlier procedure left in the buffers.
    b.ART = qb40::ARTRecord{};
    b.IPF = qb40::IPFRecord{};
    loc_.ITEM = qb40::PAFDRecord{};
    printItems();
    print("signatures");
    // This has to follow printItems: the line is made from what the last item and the totals left
    // behind.
    if (archivo()) addTextLine(runLine());
    return Level::Benign;
  }

 protected:
  virtual void printItems() = 0;

  // Opens the tables the look-ups below fetch from. An override has to call this one as well, or
  // the fetches meet unopened tables and the heading values in loc_ stay unset.
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("VSV");
    for (db::TableManager* table : {&access.ART, &access.IPF, &access.PAF, &access.BDG, &access.PAFD, &access.PRO,
                                    &access.TRA}) {
      OpenTable(*table);
    }
    loc_.EMPRESA = clip(GLO::EMPRESA.get().str());
    loc_.NIT = clip(GLO::NIT.get().str());
    loc_.BODEGA = clip(GLO::BODEGA.get().str());
  }

  bool archivo() const { return destination() == frame::Destination::Archivo; }

  // The request named by GLO:CNSPAF; a missing one leaves the buffer as it was.
  static void readRequest() {
    qb40::Buffers& b = qb40::buffers();
    // The fetch searches by the key in the live buffer, so writing the key already damages the
    // record there. The copy is taken first and put back whole if the fetch fails; otherwise the
    // new key would stand over the old request's other fields.
    const qb40::PAFRecord before = b.PAF;
    b.PAF.CNSPAF = clip(GLO::CNSPAF.str());
    if (qb40::managers().PAF.tryFetch("PAFLLAVE0") != Level::Benign) b.PAF = before;
  }

  static void readWarehouse() {
    qb40::Buffers& b = qb40::buffers();
    b.BDG = qb40::BDGRecord{};
    b.BDG.COMPANIA = GLO::CIAUSR.get().str();
    b.BDG.BODEGA = GLO::BODEGA.get().str();
    // A failed fetch leaves the search key in the buffer, so the record is emptied again and the
    // description comes out blank.
    if (qb40::managers().BDG.tryFetch("BDGLLAVE") != Level::Benign) b.BDG = qb40::BDGRecord{};
  }

  // An article that is not found leaves an empty record, not the previous one. Its blank tax code
  // then makes readRate find no rate, so the item still prints, without description and without
  // tax.
  static void readArticle(const std::string& article) {
    qb40::Buffers& b = qb40::buffers();
    b.ART = qb40::ARTRecord{};
    b.ART.COMPANIA = clip(GLO::CIAUSR.get().str());
    b.ART.BODEGA = clip(GLO::BODEGA.get().str());
    b.ART.ARTICULO = clip(article);
    if (qb40::managers().ART.tryFetch("ARTLLAVE") != Level::Benign) b.ART = qb40::ARTRecord{};
  }

  // The item's tax rate; none without a tax code or a rate row.
  static void readRate() {
    qb40::Buffers& b = qb40::buffers();
    const std::string code = clip(b.ART.IVA.str());
    // Cleared before the early return, so that an article without a tax code does not inherit the
    // rate of the item before it. Must run after readArticle, which supplies the code.
    b.IPF = qb40::IPFRecord{};
    if (code.empty()) return;
    b.IPF.COMPANIA = clip(GLO::CIAUSR.get().str());
    b.IPF.CODIGO = code;
    if (qb40::managers().IPF.tryFetch("IPFLLAVE") != Level::Benign) b.IPF = qb40::IPFRecord{};
  }

  // The tax of the line, added to its total, when its rate is above 0.
  void addTax() {
    const double rate = qb40::buffers().IPF.TASA;
    if (rate <= 0) return;
    // The caller has to set CANTIDAD and the net SUBTOTAL first, and VR_IVA to 0, as the early
    // return above leaves it alone. With rate 19, price 100 and quantity 2 the tax is 0.19 * 100 *
    // 2 = 38, and a subtotal of 200 becomes 238.
    loc_.VR_IVA = rate / 100 * loc_.ITEM.PRECIO * loc_.CANTIDAD;
    loc_.SUBTOTAL += loc_.VR_IVA;
  }

  // A request header before the first item and at each change of request.
  void printItem() {
    const std::string key = clip(loc_.ITEM.CNSPAF.str());
    // The flag is needed beside the key: lastKey_ starts empty, so a first item with an empty
    // request key would look like no change and get no header.
    if (!headed_ || key != lastKey_) print("request");
    headed_ = true;
    lastKey_ = key;
    print("detail");
  }

  // The line per run: the last item's values, then the totals.
  virtual std::string runLine() const = 0;

  // Held by reference, because the layout works on the same object. It has to outlive the report.
  Locals& loc_;

 private:
  bool done_ = false;
  bool headed_ = false;
  std::string lastKey_;
};

// The voucher of the caller's rows. It works on its own copy of the queue, and the type decides
// which quantity of a row counts.
class RptPAFDevolucionReport : public ReturnVoucherBase {
 public:
  RptPAFDevolucionReport(ui::Window& progress, Locals& loc, qb40::QPAFD& items, std::optional<std::uint8_t> type)
      : ReturnVoucherBase("RptPAFDevolucion", progress, loc, false), items_(items), type_(type) {}

 protected:
  void OpenTables() override {
    ReturnVoucherBase::OpenTables();
    // The setting arrives as text and becomes a number: 0 makes printEntry blank the prices. Text
    // that does not begin with a number also gives 0, and so hides them.
    loc_.IMPRIMEPRECIO = static_cast<std::uint8_t>(
        std::atof(clip(drom::LEERVSV("Velt1:RptPafPrecio", 0, "Inprimir Precio en Velt1:RptPaf", "Numerica", "1")).c_str()));
  }

  void printItems() override {
    trace(" RECORDS(In:QPAFD) " + std::to_string(items_.records()));
    // With no rows the request, warehouse and totals are not touched; TakeRecord then goes on to
    // the signatures alone.
    if (items_.records() == 0) return;
    Cargar_QPAFD();
    trace(" GLO:CNSPAF " + clip(GLO::CNSPAF.str()));
    readRequest();
    // Has to come before the loop, as each entry adds to these totals.
    loc_.clearTotals();
    readWarehouse();
    trace(" RECORDS(QPAFD) " + std::to_string(QPAFD_.size()));
    for (const qb40::PAFDRecord& entry : QPAFD_) printEntry(entry);
    QPAFD_.clear();
  }

  std::string runLine() const override {
    const qb40::Buffers& b = qb40::buffers();
    const qb40::PAFDRecord& i = loc_.ITEM;
    return commaLine({b.ART.DESCRIPCION.str(), b.ART.UND.str(), n015(i.Q_P_APROB_D), n015(i.PRECIO),
                      n015(loc_.SUBTOTAL), n015(loc_.SALDO), n015(b.IPF.TASA), n015(loc_.VR_IVA),
                      n015(i.Q_P_APROB_T), i.ARTICULO.str(), i.SUCURSAL.str(), i.UBICACION.str(), i.CCOSTO.str(),
                      i.DPTO.str(), i.PROYECTO.str(), i.SUBGRUPO.str(), i.GRUPO.str(), i.SECCION.str(),
                      i.AREA.str(), n015(loc_.T_Q_P_SOLICITA), n015(loc_.TOTAL), n015(loc_.T_SALDO),
                      n015(loc_.T_PRECIO), n015(loc_.T_VR_IVA), n015(loc_.T_SUBTOTAL), "Totales ... ",
                      b.PAF.USUARIO.str(), "Elaboro", "Aprobo", "Reviso"});
  }

 private:
  // The caller's entries, in order, into the voucher's own queue.
  void Cargar_QPAFD() {
    trace(" Cargar_QPAFD RECORDS(In:QPAFD) " + std::to_string(items_.records()));
    for (std::size_t n = 0; n < items_.records(); ++n) {
      QPAFD_.push_back(items_[n]);
      trace(" ADD QPAFD " + fieldsText(items_[n]));
    }
  }

  void printEntry(const qb40::PAFDRecord& entry) {
    // A copy again, because the price may be set to 0 further down. Neither the queue entry nor
    // the caller's row changes.
    loc_.ITEM = entry;
    qb40::PAFDRecord& i = loc_.ITEM;
    // Only type 1 is a dispatch; a missing type counts as 0 and so as a return.
    const bool dispatch = type_.value_or(0) == 1;
    const std::string tipo = std::to_string(type_.value_or(0));
    readArticle(i.ARTICULO.str());
    loc_.SUBTOTAL = loc_.SALDO = loc_.VR_IVA = 0;
    loc_.CANTIDAD = dispatch ? i.Q_P_APROB_P : i.Q_P_APROB_D;
    loc_.SUBTOTAL = loc_.CANTIDAD * i.PRECIO;
    trace("In:Tipo " + tipo + " QPAFD:Q_P_APROB_T = " + numberText(i.Q_P_APROB_T) +
          " QPAFD:Q_P_APROB_P = " + numberText(i.Q_P_APROB_P));
    // The row still shows the state before the posting, so the movement is applied here. With 10
    // requested, 4 delivered so far and 3 now dispatched, ENTREGADO is 4 + 3 = 7 and SALDO 10 - 7
    // = 3. With 2 returned instead, ENTREGADO is 4 - 2 = 2 and SALDO 8.
    loc_.ENTREGADO = dispatch ? i.Q_P_APROB_T + i.Q_P_APROB_P : i.Q_P_APROB_T - i.Q_P_APROB_D;
    loc_.SALDO = i.Q_P_SOLICITA - loc_.ENTREGADO;
    trace("QPAFD:Q_P_SOLICITA = " + numberText(i.Q_P_SOLICITA) + " LOC:ENTREGADO = " + numberText(loc_.ENTREGADO) +
          " LOC:SALDO = " + numberText(loc_.SALDO));
    // Captures by reference, so the second call shows the subtotal with the tax in it, the first
    // one without.
    const auto pairs = [&] {
      return "QPAFD:ARTICULO = " + clip(i.ARTICULO.str()) + " QPAFD:Q_P_APROB_P = " + numberText(i.Q_P_APROB_P) +
             " QPAFD:PRECIO = " + numberText(i.PRECIO) + " LOC:SUBTOTAL = " + numberText(loc_.SUBTOTAL);
    };
    trace(pairs());
    readRate();
    // addTax makes the same test itself; this one keeps the second trace line to rows that are
    // taxed.
    if (qb40::buffers().IPF.TASA > 0) {
      addTax();
      trace(pairs() + " IPF:TASA = " + numberText(qb40::buffers().IPF.TASA) + " LOC:VR_IVA = " +
            numberText(loc_.VR_IVA));
    }
    // Hiding the prices comes after the amounts are worked out and traced, but before the totals
    // and the print. The rate is cleared in the buffer too, so no figure on the line gives the
    // price away.
    if (loc_.IMPRIMEPRECIO == 0) {
      i.PRECIO = 0;
      qb40::buffers().IPF.TASA = 0;
      loc_.VR_IVA = 0;
      loc_.SUBTOTAL = 0;
    }
    // Added after the blanking above: with hidden prices T_PRECIO, T_VR_IVA and T_SUBTOTAL stay 0,
    // while the quantities and the balance still add up.
    loc_.T_Q_P_SOLICITA += i.Q_P_APROB_T;
    loc_.TOTAL += i.Q_P_APROB_D;
    loc_.T_SALDO += loc_.SALDO;
    loc_.T_PRECIO += i.PRECIO;
    loc_.T_VR_IVA += loc_.VR_IVA;
    loc_.T_SUBTOTAL += loc_.SUBTOTAL;
    trace(" ANTES DE IMPRIMIR QPAFD:ARTICULO = " + clip(i.ARTICULO.str()) + " QPAFD:Q_P_APROB_P " +
          numberText(i.Q_P_APROB_P) + " T:Q_P_SOLICITA " + numberText(loc_.T_Q_P_SOLICITA) + " QPAFD:Q_P_APROB_D " +
          numberText(i.Q_P_APROB_D) + " IPF:TASA = " + numberText(qb40::buffers().IPF.TASA) + " LOC:VR_IVA = " +
          numberText(loc_.VR_IVA));
    printItem();
  }

  qb40::QPAFD& items_;
  std::optional<std::uint8_t> type_;
  std::vector<qb40::PAFDRecord> QPAFD_;
};

// The list of one request's items, read from PAFD. Rows without a quantity to deliver are passed
// over and do not count in the totals.
class RptPAFDEVReport : public ReturnVoucherBase {
 public:
  RptPAFDEVReport(ui::Window& progress, Locals& loc) : ReturnVoucherBase("RptPAFDEV", progress, loc, true) {
    enableExport("Report the VSV", {});
  }

 protected:
  void printItems() override {
    // Written before the query, so the file has its column names even if the statement fails or
    // finds no rows.
    if (archivo()) addTextLine(kListHeader);
    readRequest();
    loc_.clearTotals();
    // Must come before the items are read, since itemLine puts the warehouse description in each
    // text line.
    readWarehouse();
    if (!itemsRead()) return;
    qb40::Buffers& b = qb40::buffers();
    while (qb40::managers().PAFD.next() == Level::Benign) {
      // next() fills the PAFD buffer, but the printing works on loc_.ITEM, so the row is copied
      // over before it is used.
      loc_.ITEM = b.PAFD;
      if (b.PAFD.Q_P_APROB_P > 0) ImprimirItem();
    }
  }

  std::string runLine() const override {
    const qb40::Buffers& b = qb40::buffers();
    const qb40::PAFDRecord& i = loc_.ITEM;
    // The places are those of the voucher's run line, but four quantities differ. This report
    // keeps no sums of quantities, so the two places ahead of T_SALDO hold the last item's
    // Q_P_APROB_T and Q_P_APROB_P.
    return commaLine({b.ART.DESCRIPCION.str(), b.ART.UND.str(), n015(i.Q_P_APROB_P), n015(i.PRECIO),
                      n015(loc_.SUBTOTAL), n015(loc_.SALDO), n015(b.IPF.TASA), n015(loc_.VR_IVA),
                      n015(i.Q_P_SOLICITA), i.ARTICULO.str(), i.SUCURSAL.str(), i.UBICACION.str(), i.CCOSTO.str(),
                      i.DPTO.str(), i.PROYECTO.str(), i.SUBGRUPO.str(), i.GRUPO.str(), i.SECCION.str(),
                      i.AREA.str(), n015(i.Q_P_APROB_T), n015(i.Q_P_APROB_P), n015(loc_.T_SALDO),
                      n015(loc_.T_PRECIO), n015(loc_.T_VR_IVA), n015(loc_.T_SUBTOTAL), "Totales ... ",
                      b.PAF.USUARIO.str(), "Elaboro", "Aprobo", "Reviso"});
  }

 private:
  // The request's items in the order the server gives; a failed statement
  // is shown and the report goes on without items.
  bool itemsRead() {
    db::TableManager& items = qb40::managers().PAFD;
    // The key comes from the PAF buffer, not from GLO:CNSPAF, so the items belong to the request
    // whose header prints. After a failed readRequest that is the record the buffer held before.
    const std::string statement =
        "SELECT * FROM PAFD WHERE PAFD.CNSPAF = " + drom::FNSQLFMT(clip(qb40::buffers().PAF.CNSPAF.str()));
    if (items.sql(statement) == Level::Benign) return true;
    ui::setClipboard(statement);
    ui::message(statement + " " + items.fileError());
    return false;
  }

  void ImprimirItem() {
    qb40::PAFDRecord& i = loc_.ITEM;
    readArticle(i.ARTICULO.str());
    // addTax sets no tax when the rate is 0, so the previous item's tax has to be cleared first.
    loc_.VR_IVA = 0;
    loc_.CANTIDAD = i.Q_P_APROB_P;
    loc_.SUBTOTAL = loc_.CANTIDAD * i.PRECIO;
    // The balance is what remains of the request after this delivery: 10 requested and 3 to
    // deliver leave 7.
    loc_.SALDO = i.Q_P_SOLICITA - i.Q_P_APROB_P;
    readRate();
    addTax();
    // Added only after addTax, so T_SUBTOTAL includes the tax, and before printItem and
    // ExportarItem, so the figures shown already count this item.
    loc_.T_SALDO += loc_.SALDO;
    loc_.T_PRECIO += i.PRECIO;
    loc_.T_VR_IVA += loc_.VR_IVA;
    loc_.T_SUBTOTAL += loc_.SUBTOTAL;
    printItem();
    ExportarItem();
  }

  void ExportarItem() {
    addExportRow();
    if (archivo()) addTextLine(itemLine());
    // Runs after each item, so the band shows the totals so far, not only the final ones. While
    // the running amount is 0, as with items without a price, it is left out.
    if (loc_.T_SUBTOTAL > 0) print("totals");
  }

  std::string itemLine() const {
    const qb40::Buffers& b = qb40::buffers();
    const qb40::PAFRecord& r = b.PAF;
    const qb40::PAFDRecord& i = loc_.ITEM;
    // The order follows kListHeader. The request date goes out as its stored number, not through a
    // date picture.
    const std::string values[] = {
        loc_.EMPRESA.str(), loc_.NIT.str(), loc_.BODEGA.str(), b.BDG.DESCRIPCION.str(), r.USUARIO.str(),
        r.PEDIDO.str(), std::to_string(r.F_PEDIDO), loc_.BODEGA.str(), r.IDNAVEGACION.str(), r.COD_PIDIO.str(),
        r.NOM_PIDIO.str(), r.COD_ENTREGA.str(), r.NOM_ENTREGA.str(), i.ARTICULO.str(), b.ART.DESCRIPCION.str(),
        b.ART.UND.str(), numberText(i.Q_P_SOLICITA), ungrouped(i.Q_P_APROB_P, "@n9.2"),
        ungrouped(loc_.SALDO, "@n9.2"), ungrouped(i.PRECIO, "@n13.2"), ungrouped(b.IPF.TASA, "@n7.2"),
        ungrouped(loc_.VR_IVA, "@n13.2"), ungrouped(loc_.SUBTOTAL, "@n13.2"), i.CCOSTO.str(), i.DPTO.str(),
        i.SUCURSAL.str(), i.UBICACION.str(), i.AREA.str(), i.SECCION.str(), i.GRUPO.str(), i.SUBGRUPO.str(),
        i.PROYECTO.str()};
    std::string line;
    for (std::size_t n = 0; n < std::size(values); ++n) {
      // A number keeps the blanks its picture leads with.
      const bool number = n >= 17 && n <= 22;
      line += number ? values[n] : clip(values[n]);
      if (n + 1 < std::size(values)) line += ",";
    }
    return line;
  }
};

void runVoucher(qb40::QPAFD& items, std::optional<std::uint8_t> type) {
  // The queue is captured by reference, so it must live until the run ends. Locals is declared
  // before the report, and so is destroyed after it, because the report keeps a reference to it.
  frame::runProcedure([&items, type] {
    Locals loc;
    ui::Window progress(ui::kProgressWindow);
    progress.setTitle("Generando Reporte...");
    RptPAFDevolucionReport report(progress, loc, items, type);
    report.Run();
  });
}

// The host calls the export without a queue: the voucher of no item.
void runExported() {
  qb40::QPAFD none;
  runVoucher(none, std::nullopt);
}

const frame::Export kRptPAFDevolucion{frame::ProcedureName("RptPAFDevolucion"), &runExported,
                                      "Control de Devoluciones de Inventario", "Despachos"};
// The menu tells the three return reports apart by what they print from.
const frame::Export kRptPAFDEV{frame::ProcedureName("RptPAFDEV"), &RptPAFDEV,
                               "Control de Devoluciones de Inventario (por solicitud)", "Despachos"};

}  // namespace

void RptPAFDevolucion(qb40::QPAFD& items, std::optional<std::uint8_t> type) { runVoucher(items, type); }

// The list needs no arguments, so the frame's runReport can build it; the voucher goes through
// runVoucher to hand its queue and type to the report.
void RptPAFDEV() { frame::runReport<RptPAFDEVReport, Locals>("Generando Reporte..."); }

}  // namespace velt1::dispatch
