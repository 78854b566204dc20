/*
 * Edits one quotation item in the CTZI buffer, drawing on what other procedures leave in the CTZ,
 * ART and RLP buffers. For an insert, BeforeOpen finds the next number, clears the record and ties
 * it to the quotation in CTZ. A typed article is looked up by articleFound, while one picked from
 * the list is copied by takeChosen together with its price; both ways use the steps that article()
 * bundles. On saving, the line value is computed first and the record is then written inside a
 * posting.
 */
#include "pricing/FrmCTZI.h"

#include <optional>
#include <string>
#include <vector>

#include "frame/coded_entry.h"
#include "frame/exports.h"
#include "frame/posting.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"
#include "requests/request_keys.h"
#include "transactions/SlcARTSAI.h"

namespace velt1::pricing {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kTitle = "Registro de Articulos a Cotizar";

// "Precio" stands beside Q_OFRECIDA: in this form the column holds the unit price, whatever its
// name and tip suggest.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .name = "?CTZI:ITEM_CTZ:Prompt", .text = "Item :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "CTZI:ITEM_CTZ", .picture = "@n04", .tip = "Consecutivo de Item", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?CTZI:ARTICULO:Prompt", .text = "Articulo:", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "CTZI:ARTICULO", .picture = "@s16", .tip = "Código del Articulo", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "CTZI:DESCRIPCION", .picture = "@s60", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?CTZI:Q_COTIZ:Prompt", .text = "Cantidad :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "CTZI:Q_COTIZ", .picture = "@n12.2", .tip = "Cantidad Cotizada o Solicitada",
     .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?CTZI:Q_OFRECIDA:Prompt", .text = "Precio :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "CTZI:Q_OFRECIDA", .picture = "@n12.2", .tip = "Cantidad Ofrecida por el Proveedor",
     .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?OK", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Cancelar"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = kTitle, .controls = kControls};

// Position, counted from 1, of SlcARTSAI in the procedures list; article() passes it on as the
// list to open.
constexpr unsigned short kItemStock = 1;

class FrmCTZIWindow : public frame::ProcedureWindow<ui::UpdateForm> {
 public:
  explicit FrmCTZIWindow(ui::Window& window) : ProcedureWindow("FrmCTZI", window, qb40::managers().CTZI) {
    SecureControls({"?CTZI:ITEM_CTZ", "?CTZI:ARTICULO", "?CallLookup", "?CTZI:Q_COTIZ", "?CTZI:Q_OFRECIDA", "?OK",
                    "?Cancel", "?Help"});
    // A control is named "?CTZI:" plus its column, so "ARTICULO" gives "?CTZI:ARTICULO", the name
    // used in kControls and in TakeAccepted.
    for (const char* column : {"ITEM_CTZ", "ARTICULO", "DESCRIPCION", "Q_COTIZ", "Q_OFRECIDA"}) {
      AddHistoryField(std::string("?CTZI:") + column, column);
    }
    procedures = {&transactions::SlcARTSAI};
  }

  Level TakeAccepted() override {
    // The article entry returns its own level without going through the base class; the lookup
    // button goes on to it after the pick.
    if (fieldIs("?CTZI:ARTICULO")) return articleEntered();
    if (fieldIs("?CallLookup")) lookupPressed();
    return ProcedureWindow::TakeAccepted();
  }

  // The item and the quotation totals the browse writes after it are one
  // posting.
  Level WriteRecord() override {
    // CTZ is named although this form writes no header: the totals that follow go into that table.
    return frame::post(primary().table(), frame::operationOf(request), {"CTZI", "CTZ"},
                       [this] { return ProcedureWindow::WriteRecord(); });
  }

  Level BeforeInsert() override { return BeforeUpdate(); }
  // Computed only at saving, so during editing PCIO_UNT_OFR still holds the earlier value. A
  // quantity of 3 at a price of 1500 stores 4500.
  Level BeforeUpdate() override {
    qb40::CTZIRecord& item = b_.CTZI;
    item.PCIO_UNT_OFR = item.Q_OFRECIDA * item.Q_COTIZ;
    return Level::Benign;
  }

 protected:
  void OpenTables() override {
    OpenRelated("ART");
    qb40::Managers& access = qb40::managers();
    for (db::TableManager* table : {&access.CTZ, &access.CTZI}) OpenTable(*table);
  }

  // A new item: the number after the quotation's greatest. A numbering query
  // that failed (its stop shown) ends the form before it opens.
  Level BeforeOpen() override {
    // For a change, delete or view the record the caller read has to stay untouched.
    if (request != ui::Request::Insert) return Level::Benign;
    const std::optional<std::string> next = SiguienteItemCotizacion();
    if (!next) return Level::Fatal;
    qb40::CTZIRecord& item = b_.CTZI;
    // Clearing has to wait until the number is known: the query reads its rows into this same
    // buffer, and the last item read would otherwise remain as the start of the new one.
    qb40::managers().CTZI.clearRecord();
    item.ITEM_CTZ = *next;
    item.CNSCTZ = b_.CTZ.CNSCTZ.str();
    item.Q_COTIZ = 0;
    return Level::Benign;
  }

  Level AfterOpen() override {
    window().setStatus(request == ui::Request::View ? "View Record" : kTitle);
    window().display();
    return Level::Benign;
  }

 private:
  // Returns nothing both when the query fails and when no further number can be given; BeforeOpen
  // ends the form in either case.
  std::optional<std::string> SiguienteItemCotizacion() {
    db::TableManager& items = qb40::managers().CTZI;
    const std::string statement = "SELECT * FROM CTZI  WHERE  CTZI.CNSCTZ  = " +
                                  drom::FNSQLFMT(b_.CTZ.CNSCTZ.str()) + " ORDER BY CTZI.ITEM_CTZ";
    if (!frame::runStatement(items, statement)) return std::nullopt;
    std::vector<std::string> numbers;
    while (items.next() == Level::Benign) numbers.push_back(b_.CTZI.ITEM_CTZ.str());
    std::optional<std::string> next = requests::nextQuotationItem(numbers);
    if (!next) requests::refuseTooManyItems();
    return next;
  }

  // The chosen article and its price: the price line the list left applies
  // only when it is an article line of that article.
  void takeChosen() {
    qb40::CTZIRecord& item = b_.CTZI;
    const qb40::RLPRecord& line = b_.RLP;
    item.ARTICULO = b_.ART.ARTICULO.str();
    item.DESCRIPCION = b_.ART.DESCRIPCION.str();
    // Both tests matter, since RLP may hold a line left from something else. With article A100, a
    // line for A100 marked "Articulo" at 250 gives 250; a line for B200 gives 0, and the price is
    // left to be typed.
    const bool priced = clip(line.CODIGO_ITEM.str()) == clip(b_.ART.ARTICULO.str()) &&
                        clip(line.IDENTIFICADOR.str()) == "Articulo";
    item.Q_OFRECIDA = priced ? line.PRECIO : 0;
  }

  // The typed code in the user's company and warehouse; found, it gives the
  // item its description.
  bool articleFound() {
    qb40::ARTRecord& article = b_.ART;
    article.COMPANIA = clip(GLO::CIAUSR.get().str());
    article.BODEGA = clip(GLO::BODEGA.get().str());
    article.ARTICULO = b_.CTZI.ARTICULO.str();
    if (qb40::managers().ART.tryFetch("ARTLLAVE") != Level::Benign) return false;
    // Only the description is taken here. The price stays as it was, because only takeChosen
    // copies one from a price line.
    b_.CTZI.DESCRIPCION = article.DESCRIPCION.str();
    return true;
  }

  // The lambdas capture this form, so the entry must not be kept longer than the form lives.
  frame::CodedEntry article() {
    return {"?CTZI:ARTICULO", kItemStock, [this] { b_.ART.ARTICULO = b_.CTZI.ARTICULO.str(); },
            [this] { return articleFound(); }, [this] { takeChosen(); }};
  }

  Level articleEntered() {
    // A blank code is let through without a lookup.
    if (clip(b_.CTZI.ARTICULO.str()).empty()) return Level::Benign;
    const Level level = frame::enterCode(*this, article());
    // The lookup writes into the buffers, not the controls, so the window is redrawn whatever the
    // level.
    window().display();
    return level;
  }

  void lookupPressed() {
    frame::pickCode(*this, article());
    Reset(true);
  }

  // The shared buffers, not a copy: what the browse and the article list leave there is visible
  // here at once.
  qb40::Buffers& b_ = qb40::buffers();
};

void runFrmCTZI() {
  frame::runProcedure([] {
    // Only CTZI is bound, which is enough because every control's variable is a CTZI column; a
    // control on another table needs its record added here.
    ui::Window window(kWindow, ui::Bindings().record(qb40::managers().CTZI));
    FrmCTZIWindow form(window);
    form.Run();
  });
}

const frame::Export kFrmCTZI{frame::ProcedureName("FrmCTZI"), &runFrmCTZI, kTitle, "Precios y Cotizaciones",
                             "CTZI"};

}  // namespace

void FrmCTZI() { runFrmCTZI(); }

}  // namespace velt1::pricing
