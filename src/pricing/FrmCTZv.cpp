/*
 * Edits one quotation header, in which client, seller and payment form are codes with their names
 * shown beside them. The three lookups share small methods that switch on Lookup: prepareKey
 * copies the header's code into the other table's buffer, found fetches by it, takeChosen copies a
 * picked code back, and readName combines the first two to show or blank the name. PrimeFields
 * gives a new header its key and defaults, while its visible number is drawn only at saving, in
 * BeforeInsert. The window is bound to the shared buffers, so code that changes them has to
 * refresh the controls afterwards.
 */
#include "pricing/FrmCTZv.h"

#include <string>

#include "frame/coded_entry.h"
#include "frame/exports.h"
#include "frame/posting.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/nuv40_calendar.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"
#include "requests/request_keys.h"

namespace velt1::pricing {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kTitle = "Registro de Cotizaciones";
// The series the quotation number is drawn from, also named in the message shown when it gives
// none; it merely happens to be spelled like the table.
constexpr std::string_view kSeries = "CTZ";

// NRO_CTZ is read-only and skipped because the series supplies it on saving. TASA_MORA holds the
// number of persons here, whatever its name and tip suggest: its label and the message in
// personsValid both say so.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .name = "?CTZ:NRO_CTZ:Prompt", .text = "Nro Cotización :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "CTZ:NRO_CTZ", .picture = "@n08", .tip = "Número de la Cotización",
     .flags = ui::kReadOnly | ui::kSkip, .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?CTZ:IDTERCERO:Prompt", .text = "Cliente :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "CTZ:IDTERCERO", .picture = "@s20", .tip = "Código del Proveedor", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "PRO:RAZONSOCIAL", .picture = "@s60", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?CTZ:COMPRADOR:Prompt", .text = "Vendedor :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "CTZ:COMPRADOR", .picture = "@s20", .tip = "Codigo del Comprador Autorizado",
     .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?CallLookup:2", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "FUN:NOMBRE", .picture = "@s25", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "FUN:APELLIDO", .picture = "@s25", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?CTZ:F_EMISION:Prompt", .text = "Fecha :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "CTZ:F_EMISION", .picture = "@d6.", .tip = "Fecha de Emision", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?Calendar", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?CTZ:FORMAPAGO:Prompt", .text = "Forma de  Pago :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "CTZ:FORMAPAGO", .picture = "@s16", .tip = "Forma de Pago", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?CallLookup:3", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "FPF:DESCRIPCION", .picture = "@s30", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?CTZ:TASA_MORA:Prompt", .text = "Nro Personas :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "CTZ:TASA_MORA", .picture = "@n5", .tip = "Tasa de Interes Por Mora",
     .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?CTZ:PORC_DSCTO:Prompt", .text = "Descuento :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "CTZ:PORC_DSCTO", .picture = "@n5.1", .tip = "Porcentaje de Descuento",
     .parent = "?Tab:1"},
    {.kind = Kind::String, .name = "?PorcentajeSigno", .text = "%", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?OK", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Cancelar"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = kTitle, .controls = kControls};

// Each value is also the position, counted from 1, of its list in procedures: 1 is BRWPRO, 2
// BRWFUN, 3 SLCFPF. Reordering one side alone would open the wrong list, and a new value needs a
// case in every switch below.
enum Lookup : unsigned short { kClients = 1, kSellers = 2, kPaymentForms = 3 };

class FrmCTZvWindow : public frame::ProcedureWindow<ui::UpdateForm> {
 public:
  explicit FrmCTZvWindow(ui::Window& window) : ProcedureWindow("FrmCTZv", window, qb40::managers().CTZ) {
    SecureControls({"?CTZ:NRO_CTZ", "?CTZ:IDTERCERO", "?CallLookup", "?CTZ:COMPRADOR", "?CallLookup:2",
                    "?CTZ:F_EMISION", "?Calendar", "?CTZ:FORMAPAGO", "?CallLookup:3", "?CTZ:TASA_MORA",
                    "?CTZ:PORC_DSCTO", "?OK", "?Cancel", "?Help"});
    for (const char* column :
         {"NRO_CTZ", "IDTERCERO", "COMPRADOR", "F_EMISION", "FORMAPAGO", "TASA_MORA", "PORC_DSCTO"}) {
      AddHistoryField(std::string("?CTZ:") + column, column);
    }
    // The lambda turns SLCFPF into a plain call without arguments or result, the form this list
    // takes.
    procedures = {&tova0::BRWPRO, &tova1::BRWFUN, [] { tovac::SLCFPF(); }, nullptr};
  }

  void PrimeFields() override {
    // The base primes first, so the values set below have the last word.
    UpdateForm::PrimeFields();
    qb40::CTZRecord& header = b_.CTZ;
    header.CNSCTZ = requests::newQuotationKey();
    header.COMPANIA = clip(GLO::CIAUSR.get().str());
    header.BODEGA = clip(GLO::BODEGA.get().str());
    header.F_EMISION = today();
    // One person is the least personsValid accepts, so an entry left alone is already valid.
    header.TASA_MORA = 1;
  }

  Level TakeAccepted() override {
    // The three code entries return their own level at once; the buttons further down do their
    // work and then go on to the base class.
    if (fieldIs("?CTZ:IDTERCERO")) return codeEntered(kClients);
    if (fieldIs("?CTZ:COMPRADOR")) return codeEntered(kSellers);
    if (fieldIs("?CTZ:FORMAPAGO")) return codeEntered(kPaymentForms);
    // A refused number of persons stops here with Notify, before the base class sees the entry.
    if (fieldIs("?CTZ:TASA_MORA") && !personsValid()) return Level::Notify;
    if (fieldIs("?CallLookup")) lookupPressed(kClients);
    if (fieldIs("?CallLookup:2")) lookupPressed(kSellers);
    if (fieldIs("?CallLookup:3")) lookupPressed(kPaymentForms);
    if (fieldIs("?Calendar")) {
      // The calendar gets the present date and its answer replaces it in the buffer, hence the
      // display that follows.
      b_.CTZ.F_EMISION = nuv40::O_CALENDAR(b_.CTZ.F_EMISION);
      window().display();
    }
    return ProcedureWindow::TakeAccepted();
  }

  // The header, the series number it draws and, on a delete, its items are
  // written together.
  Level WriteRecord() override {
    return frame::post(primary().table(), frame::operationOf(request), {"CTZ", "CTZI", "GCSS"},
                       [this] { return ProcedureWindow::WriteRecord(); });
  }

  // Each completion of a new header asks the series once; an empty answer
  // (the series is not configured) saves nothing and keeps the form open.
  Level BeforeInsert() override {
    // Trimmed first, so an answer of blanks counts as empty too.
    const std::string answer = trim(drom::OGENGCSS(kSeries, "1", ""));
    if (answer.empty()) {
      ui::message("Revise Consecutivos para Prefijo " + std::string(kSeries), " Revise GCSP", ui::Icon::Exclamation);
      return Level::Notify;
    }
    // Set before the record is written, so the number is part of the inserted row.
    b_.CTZ.NRO_CTZ = answer;
    return Level::Benign;
  }

  // Items are found by CNSCTZ, the key they share with the header; left in place, they would
  // belong to a quotation that no longer exists. A failed statement answers Notify instead of
  // Benign. It runs through WDUM, which OpenTables opens for that reason.
  Level BeforeDelete() override {
    const std::string statement =
        "DELETE FROM CTZI WHERE CTZI.CNSCTZ = " + drom::FNSQLFMT(clip(b_.CTZ.CNSCTZ.str()));
    return frame::runStatement(qb40::managers().WDUM, statement) ? Level::Benign : Level::Notify;
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (db::TableManager* table : {&access.CTZ, &access.CTZI, &access.FUN, &access.PRO, &access.FPF, &access.WDUM}) {
      OpenTable(*table);
    }
  }

  Level AfterOpen() override {
    // The record holds only codes, so the names have to be fetched before the first display; a
    // code without a row shows a blank name.
    for (Lookup lookup : {kClients, kSellers, kPaymentForms}) readName(lookup);
    window().setStatus(request == ui::Request::View ? "View Record" : kTitle);
    window().display();
    return Level::Benign;
  }

 private:
  // Anything below 1 is refused, zero and negative numbers alike, and the entry is selected again
  // so that it can be corrected.
  bool personsValid() {
    if (b_.CTZ.TASA_MORA >= 1) return true;
    ui::message("El numero de personas debe ser mayor que cero", "Revise", ui::Icon::Exclamation);
    window().select("?CTZ:TASA_MORA");
    return false;
  }

  // Has to run before found, which fetches by whatever key the other table's buffer holds at that
  // moment.
  void prepareKey(Lookup lookup) {
    switch (lookup) {
      case kClients: b_.PRO.IDTERCERO = b_.CTZ.IDTERCERO.str(); break;
      case kSellers: b_.FUN.IDFUNCIONARIO = b_.CTZ.COMPRADOR.str(); break;
      case kPaymentForms: b_.FPF.FORMAPAGO = b_.CTZ.FORMAPAGO.str(); break;
    }
  }
  static bool found(Lookup lookup) {
    qb40::Managers& access = qb40::managers();
    switch (lookup) {
      case kClients: return access.PRO.tryFetch("PROLLAVE") == Level::Benign;
      case kSellers: return access.FUN.tryFetch("FUNLLAVE") == Level::Benign;
      case kPaymentForms: return access.FPF.tryFetch("FPFLLAVE") == Level::Benign;
    }
    // Reached only by a value without a case above, which then counts as not found.
    return false;
  }
  // Only the code is copied. The name stays in the buffer of the chosen table, where the window
  // reads it.
  void takeChosen(Lookup lookup) {
    switch (lookup) {
      case kClients: b_.CTZ.IDTERCERO = b_.PRO.IDTERCERO.str(); break;
      case kSellers: b_.CTZ.COMPRADOR = b_.FUN.IDFUNCIONARIO.str(); break;
      case kPaymentForms: b_.CTZ.FORMAPAGO = b_.FPF.FORMAPAGO.str(); break;
    }
  }
  static std::string_view entryOf(Lookup lookup) {
    switch (lookup) {
      case kClients: return "?CTZ:IDTERCERO";
      case kSellers: return "?CTZ:COMPRADOR";
      case kPaymentForms: return "?CTZ:FORMAPAGO";
    }
    return {};
  }

  // The name beside a code: its row, or blank when there is none.
  void readName(Lookup lookup) {
    prepareKey(lookup);
    // A successful fetch has already put the right name in the buffer. Otherwise the old row must
    // go: after changing a known client 100 to an unknown 999, the name of 100 would still stand
    // beside 999.
    if (found(lookup)) return;
    qb40::Managers& access = qb40::managers();
    switch (lookup) {
      case kClients: access.PRO.clearRecord(); break;
      case kSellers: access.FUN.clearRecord(); break;
      case kPaymentForms: access.FPF.clearRecord(); break;
    }
  }

  // lookup is captured by value, so the lambdas stay valid after this method returns; they also
  // hold this form, which has to outlive them.
  frame::CodedEntry coded(Lookup lookup) {
    return {entryOf(lookup), lookup, [this, lookup] { prepareKey(lookup); }, [lookup] { return found(lookup); },
            [this, lookup] { takeChosen(lookup); }};
  }

  Level codeEntered(Lookup lookup) {
    const Level level = frame::enterCode(*this, coded(lookup));
    // Read again after the entry is handled, because the code may have been replaced by one picked
    // from the list; the level from enterCode is passed on unchanged.
    readName(lookup);
    window().display();
    return level;
  }

  void lookupPressed(Lookup lookup) {
    frame::pickCode(*this, coded(lookup));
    // Needed even when nothing was picked: browsing the list may have left another row in the
    // buffer, and this brings back the one that matches the header's code.
    readName(lookup);
    Reset(true);
  }

  // The same buffers the window is bound to, so an assignment here changes what the next display
  // shows.
  qb40::Buffers& b_ = qb40::buffers();
};

void runFrmCTZv() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // PRO, FUN and FPF are bound beside CTZ because the name strings show their columns directly;
    // the codes themselves are CTZ columns.
    ui::Window window(kWindow,
                      ui::Bindings().record(access.CTZ).record(access.PRO).record(access.FUN).record(access.FPF));
    FrmCTZvWindow form(window);
    form.Run();
  });
}

const frame::Export kFrmCTZv{frame::ProcedureName("FrmCTZv"), &runFrmCTZv, "Registro de Cotizaciones",
                             "Precios y Cotizaciones", "CTZ"};

}  // namespace

// Opens the same form as the exported entry, since both go through runFrmCTZv.
void FrmCTZv() { runFrmCTZv(); }

}  // namespace velt1::pricing
