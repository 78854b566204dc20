/*
 * Edits one price line and keeps its list code in step with CNSLIP, the number of its list header.
 * TakeAccepted sends the currency and list entries and their lookup buttons to the frame's
 * helpers, each with a CodedEntry that says how to find the code and copy it back. Records pass
 * through the shared qb40 buffers: a list lookup fills the LIP buffer, from which the line takes
 * its number, and readHeader fills that buffer again from the number when the lookup gave nothing.
 * The type text beside the line shows what the buffer holds.
 */
#include "pricing/FrmRLP.h"

#include <string>

#include "frame/coded_entry.h"
#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"

namespace velt1::pricing {
namespace {

using Kind = ui::ControlKind;

// An entry without a name is addressed by its use with a question mark in front, as "?RLP:PRECIO"
// for RLP:PRECIO. The security, history and TakeAccepted code depend on these spellings.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .name = "?RLP:IDENTIFICADOR:Prompt", .text = "Uso :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "RLP:IDENTIFICADOR", .picture = "@s16", .tip = "Código del Articulo",
     .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?RLP:CODIGO_ITEM:Prompt", .text = "Articulo :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "RLP:CODIGO_ITEM", .picture = "@s20", .tip = "Código del Articulo",
     .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?RLP:PRECIO:Prompt", .text = "&Precio :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "RLP:PRECIO", .picture = "@n15.2", .tip = "Precio Alternativo del Articulo",
     .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?RLP:MONEDA_PATRON:Prompt", .text = "&Moneda :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "RLP:MONEDA_PATRON", .picture = "@s3", .tip = "Código de la Moneda",
     .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?RLP:LISTA_PRECIOS:Prompt", .text = "&Lista :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "RLP:LISTA_PRECIOS", .picture = "@s20", .tip = "Item de Precio por Articulo",
     .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?CallLookup:2", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "LIP:TIPO_DEPENDENCIA", .picture = "@s10", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?RLP:VR_ADMON:Prompt", .text = "&Valor Administración :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "RLP:VR_ADMON", .picture = "@n-18.2", .tip = "Valor de Administración",
     .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?OK", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Actualiza Listas de Precios", .controls = kControls};

// One-based positions in `procedures`: 1 stands for BRWMND and 2 for BRWLIP, so these values and
// the order of that list must change together.
enum Lookup : unsigned short { kCurrencies = 1, kPriceLists = 2 };

class FrmRLPWindow : public frame::ProcedureWindow<ui::UpdateForm> {
 public:
  explicit FrmRLPWindow(ui::Window& window) : ProcedureWindow("FrmRLP", window, qb40::managers().RLP) {
    SecureFields("RLP", {{"?RLP:IDENTIFICADOR", "?RLP:IDENTIFICADOR", "?RLP:IDENTIFICADOR:Prompt"},
                         {"?RLP:CODIGO_ITEM", "?RLP:CODIGO_ITEM", "?RLP:CODIGO_ITEM:Prompt"},
                         {"?RLP:PRECIO", "?RLP:PRECIO", "?RLP:PRECIO:Prompt"},
                         {"?RLP:MONEDA_PATRON", "?RLP:MONEDA_PATRON", "?RLP:MONEDA_PATRON:Prompt"},
                         {"?RLP:LISTA_PRECIOS", "?RLP:LISTA_PRECIOS", "?RLP:LISTA_PRECIOS:Prompt"},
                         {"?RLP:VR_ADMON", "?RLP:VR_ADMON", "?RLP:VR_ADMON:Prompt"}});
    SecureControls({"?RLP:IDENTIFICADOR", "?RLP:CODIGO_ITEM", "?RLP:PRECIO", "?RLP:MONEDA_PATRON", "?CallLookup",
                    "?RLP:LISTA_PRECIOS", "?CallLookup:2", "?RLP:VR_ADMON", "?OK", "?Cancel", "?Help"});
    for (const char* column :
         {"IDENTIFICADOR", "CODIGO_ITEM", "PRECIO", "MONEDA_PATRON", "LISTA_PRECIOS", "VR_ADMON"}) {
      AddHistoryField(std::string("?RLP:") + column, column);
    }
    procedures = {&tova1::BRWMND, &tova1::BRWLIP};
  }

  // A new line is the price of the item the caller shows, in the user's
  // company and warehouse, by which request items look their prices up.
  void PrimeFields() override {
    // Runs first, so that the values below stand over whatever the base priming puts in the line.
    UpdateForm::PrimeFields();
    qb40::RLPRecord& line = b_.RLP;
    // The letter case counts: the price lists of article_price_list.cpp compare the use with
    // exactly "Articulo" unless their member accepts any case.
    line.IDENTIFICADOR = "Articulo";
    line.CODIGO_ITEM = b_.ART.ARTICULO.str();
    line.COMPANIA = clip(GLO::CIAUSR.get().str());
    line.BODEGA = clip(GLO::BODEGA.get().str());
  }

  // The two coded entries answer with their own level and skip the base handling; the two lookup
  // buttons do their work and then go on to it.
  Level TakeAccepted() override {
    if (fieldIs("?RLP:MONEDA_PATRON")) return currencyEntered();
    if (fieldIs("?RLP:LISTA_PRECIOS")) return listEntered();
    if (fieldIs("?CallLookup")) {
      // The answer can be ignored because no other field of the line is derived from the currency;
      // the list lookup has to look at its answer for the sake of CNSLIP.
      frame::pickCode(*this, currency());
      window().display();
    }
    if (fieldIs("?CallLookup:2")) listLookupPressed();
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (db::TableManager* table : {&access.ART, &access.LIP, &access.MND, &access.RLP}) OpenTable(*table);
  }

  Level AfterOpen() override {
    // Must come before the display, since the window shows LIP:TIPO_DEPENDENCIA straight from the
    // LIP buffer.
    readHeader();
    window().setStatus(statusText());
    window().display();
    return Level::Benign;
  }

 private:
  std::string_view statusText() const {
    // A request other than these three, deletion included, gets an empty status text.
    switch (request) {
      case ui::Request::Insert: return "Creando Lista de Precios";
      case ui::Request::Change: return "Cambiando Lista";
      case ui::Request::View: return "View Record";
      default: return "";
    }
  }

  // The line's own list header, for the type shown beside the line; blank
  // when the line has none.
  void readHeader() {
    // Clearing before the key is set leaves nothing of an earlier header; clearing again after a
    // failed fetch also removes the number just put there as the key.
    qb40::managers().LIP.clearRecord();
    b_.LIP.CNSLIP = b_.RLP.CNSLIP;
    if (qb40::managers().LIP.tryFetch("LIPLLAVE0") != Level::Benign) qb40::managers().LIP.clearRecord();
  }

  // Describes the entry in three steps: put the typed code into the MND key, fetch by that key,
  // and copy the code found back into the line.
  frame::CodedEntry currency() {
    return {"?RLP:MONEDA_PATRON", kCurrencies, [this] { b_.MND.MONEDA = b_.RLP.MONEDA_PATRON.str(); },
            [] { return qb40::managers().MND.tryFetch("MNDLLAVE") == Level::Benign; },
            [this] { b_.RLP.MONEDA_PATRON = b_.MND.MONEDA.str(); }};
  }
  // Finds the header by its list code through LIPLLAVE, while readHeader finds it by number
  // through LIPLLAVE0. Both work in the one LIP buffer, so an attempt that fails here can disturb
  // the header on show; the callers repair that with readHeader.
  frame::CodedEntry priceList() {
    return {"?RLP:LISTA_PRECIOS", kPriceLists, [this] { b_.LIP.LISTA_PRECIOS = b_.RLP.LISTA_PRECIOS.str(); },
            [] { return qb40::managers().LIP.tryFetch("LIPLLAVE") == Level::Benign; },
            [this] { b_.RLP.LISTA_PRECIOS = b_.LIP.LISTA_PRECIOS.str(); }};
  }

  Level currencyEntered() {
    const Level level = frame::enterCode(*this, currency());
    window().display();
    return level;
  }

  // A blank list leaves the line without a header; a list found or chosen
  // gives it its header's number; a lookup closed without a choice keeps
  // the number the line had.
  Level listEntered() {
    const Level level = frame::enterCode(*this, priceList());
    // The blank code is tested before the copy below, which would otherwise give the line the
    // number of whatever header the LIP buffer holds.
    if (level == Level::Benign && clip(b_.RLP.LISTA_PRECIOS.str()).empty()) {
      b_.RLP.CNSLIP = 0;
      readHeader();
    } else if (level == Level::Benign) {
      // The LIP buffer now holds the header of the accepted code: if its CNSLIP is 7, the line's
      // becomes 7.
      b_.RLP.CNSLIP = b_.LIP.CNSLIP;
    } else {
      // CNSLIP in the line is untouched, so reading by it brings the former header back into the
      // buffer.
      readHeader();
    }
    window().display();
    return level;
  }

  void listLookupPressed() {
    // After a choice the LIP buffer already holds the chosen header, so it needs no second read.
    if (frame::pickCode(*this, priceList())) {
      b_.RLP.CNSLIP = b_.LIP.CNSLIP;
    } else {
      readHeader();
    }
    window().display();
  }

  qb40::Buffers& b_ = qb40::buffers();
};

void runFrmRLP() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // Both records are bound because the controls use RLP: and LIP: names; a control on another
    // table's field would need its record added here.
    ui::Window window(kWindow, ui::Bindings().record(access.RLP).record(access.LIP));
    FrmRLPWindow form(window);
    form.Run();
  });
}

const frame::Export kFrmRLP{frame::ProcedureName("FrmRLP").exported, &runFrmRLP, "Actualiza Listas de Precios",
                            "Precios y Cotizaciones", "RLP"};

}  // namespace

void FrmRLP() { runFrmRLP(); }

}  // namespace velt1::pricing
