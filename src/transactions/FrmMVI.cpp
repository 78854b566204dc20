/*
 * Edits one movement header held in the shared MVI buffer and writes it with its number. Opening
 * the form reads the period, the third party and the transaction type; the type and a setting then
 * decide which controls are enabled, shown and required. Every coded entry and its lookup button
 * go through coded(), which joins prepareKey, found and takeChosen for one Lookup value, and
 * codeTaken then refreshes the dependent texts. The transaction date is held within the bounds in
 * the CAI buffer, both at its entry and on OK. BeforeInsert numbers and signs a new header, and
 * BeforeUpdate derives its day.
 */
#include "transactions/FrmMVI.h"

#include <fmt/format.h>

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
#include "platform/ui/thread_state.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"

namespace velt1::transactions {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kDatePicture = "@d6.";

// The use names resolve through the four records bound in runFrmMVI. The agreement check holds F
// or N, and F is the value MostrarConvenio looks for.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .name = "?MVI:COMPANIA:Prompt", .text = "Compañía :", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "MVI:COMPANIA", .picture = "@s20", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?MVI:BODEGA:Prompt", .text = "Bodega :", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "MVI:BODEGA", .picture = "@s2", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?MVI:ANO:Prompt", .text = "Período :", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "MVI:ANO", .picture = "@s4", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "MVI:MES", .picture = "@s2", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "CAI:F_INI", .picture = kDatePicture, .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "CAI:F_FIN", .picture = kDatePicture, .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?MVI:CNSMVI:Prompt", .text = "Consecutivo :", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "MVI:CNSMVI", .picture = "@n10", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?MVI:TRANS:Prompt", .text = "&Transacción :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "MVI:TRANS", .picture = "@s2", .tip = "TRANSACION", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?CallLookup:5", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "TRA:DESCRIPCION", .picture = "@s40", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "TRA:TIPO", .picture = "@s2", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?MVI:F_TRANS:Prompt", .text = "&Fecha Transacción :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "MVI:F_TRANS", .picture = kDatePicture, .tip = "FECHA TRANSACCIóN",
     .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?Button17", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?MVI:DOCTO:Prompt", .text = "Documento :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "MVI:DOCTO", .picture = "@s16", .tip = "DOCUMENTO/FACTURA", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?MVI:IDTERCERO:Prompt", .text = "Proveedor :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "MVI:IDTERCERO", .picture = "@s20", .tip = "IDTERCERO/COMPRADOR",
     .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?CallLookup:6", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "PRO:RAZONSOCIAL", .picture = "@s60", .parent = "?Tab:1"},
    {.kind = Kind::Group, .name = "?Convenio", .text = "Convenio", .parent = "?Tab:1"},
    {.kind = Kind::Check, .text = "Aplica Convenio", .use = "MVI:IND_CONVENIO", .tip = "Es una Factura de Convenio",
     .choices = "F|N", .parent = "?Convenio"},
    {.kind = Kind::Prompt, .name = "?MVI:CONVENIO:Prompt", .text = "Convenio :", .parent = "?Convenio"},
    {.kind = Kind::Entry, .use = "MVI:CONVENIO", .picture = "@s20", .tip = "Convenio de Facturación",
     .parent = "?Convenio"},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "...", .parent = "?Convenio"},
    {.kind = Kind::Prompt, .name = "?MVI:CPTCONVENIO:Prompt", .text = "Concepto :", .parent = "?Convenio"},
    {.kind = Kind::Entry, .use = "MVI:CPTCONVENIO", .picture = "@s30", .tip = "Concepto del Convenio",
     .parent = "?Convenio"},
    {.kind = Kind::Button, .name = "?CallLookup:2", .text = "...", .parent = "?Convenio"},
    {.kind = Kind::Button, .name = "?OK", .text = "&Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
    {.kind = Kind::Button, .name = "?Help", .text = "A&yuda"},
};
constexpr ui::WindowDef kWindow{.title = "Registro Control del Movimiento de Inventarios", .controls = kControls};

// The lookups of the numbered run.
enum Lookup : unsigned short { kTransactionTypes = 1, kThirdParties = 2, kAgreements = 3, kConcepts = 4 };

// The form works directly on the shared buffers, so a row it reads into TRA, PRO or CAI shows in
// the window and replaces what that buffer held.
class FrmMVIWindow : public frame::ProcedureWindow<ui::UpdateForm> {
 public:
  explicit FrmMVIWindow(ui::Window& window) : ProcedureWindow("FrmMVI", window, qb40::managers().MVI) {
    SecureControls({"?MVI:TRANS", "?CallLookup:5", "?Button17", "?MVI:DOCTO", "?MVI:IDTERCERO", "?CallLookup:6",
                    "?MVI:CONVENIO", "?CallLookup", "?MVI:CPTCONVENIO", "?CallLookup:2", "?OK", "?Cancel",
                    "?Help"});
    // Each control name is built from its column, so COMPANIA becomes "?MVI:COMPANIA". A column
    // whose control is named otherwise would not fit this loop.
    for (const char* column : {"COMPANIA", "BODEGA", "ANO", "MES", "CNSMVI", "TRANS", "F_TRANS", "DOCTO",
                               "IDTERCERO", "IND_CONVENIO", "CONVENIO", "CPTCONVENIO"}) {
      AddHistoryField(std::string("?MVI:") + column, column);
    }
    // The order must match the Lookup values counted from one: SLCTRA is 1, BRWPRO 2, SLCCNV 3 and
    // SLCCPTVCNV 4.
    procedures = {&tova1::SLCTRA, &tova0::BRWPRO, &tova2::SLCCNV, &tova2::SLCCPTVCNV, nullptr};
  }

  void PrimeFields() override {
    qb40::MVIRecord& header = buffers_.MVI;
    // A caller that primed no period (the host opening the form alone) gets
    // the working company, warehouse and period.
    if (clip(header.COMPANIA.str()).empty()) header.COMPANIA = clip(GLO::CIAUSR.get().str());
    // Each key column is filled only when blank, so a period primed by the caller is kept.
    if (clip(header.BODEGA.str()).empty()) header.BODEGA = clip(GLO::BODEGA.get().str());
    if (clip(header.ANO.str()).empty()) header.ANO = clip(GLO::ANO.get().str());
    if (clip(header.MES.str()).empty()) header.MES = clip(GLO::MES.get().str());
    const int year = std::atoi(GLO::ANO.get().str().c_str());
    const int month = std::atoi(GLO::MES.get().str().c_str());
    // A day past the end of the period's month is taken as its last day.
    const int day = std::min(dayOf(today()), daysInMonth(year, month));
    // A blank working year or month reads as 0 and fails this test, which leaves the date as it
    // was and keeps impossible values from makeDate. On the 31st, with a working month of 30 days,
    // the date proposed is the 30th.
    if (year >= 1801 && month >= 1 && month <= 12) header.F_TRANS = makeDate(year, month, day);
    UpdateForm::PrimeFields();
  }

  // The period check comes before everything else, so OK with a date outside the period goes no
  // further. Code entries return their own level; the buttons and the agreement check do their
  // work and continue to the base class.
  Level TakeAccepted() override {
    if (fieldIs("?OK") && !dateInPeriod()) return Level::Notify;
    // While the form is completing, the entry is not checked here, because the line above has
    // already tested the date on OK.
    if (fieldIs("?MVI:F_TRANS") && !completing() && !dateInPeriod()) return Level::Notify;
    if (fieldIs("?MVI:TRANS")) return codeEntered(kTransactionTypes);
    if (fieldIs("?MVI:IDTERCERO")) return codeEntered(kThirdParties);
    if (fieldIs("?MVI:CONVENIO")) return codeEntered(kAgreements);
    if (fieldIs("?MVI:CPTCONVENIO")) return codeEntered(kConcepts);
    if (fieldIs("?CallLookup:5")) lookupPressed(kTransactionTypes);
    if (fieldIs("?CallLookup:6")) lookupPressed(kThirdParties);
    if (fieldIs("?CallLookup")) lookupPressed(kAgreements);
    if (fieldIs("?CallLookup:2")) lookupPressed(kConcepts);
    if (fieldIs("?MVI:IND_CONVENIO")) MostrarConvenio();
    if (fieldIs("?Button17")) {
      // The chosen date is stored before it is tested. One outside the period stays in the entry
      // with the focus on it, and OK refuses it until it is changed.
      buffers_.MVI.F_TRANS = nuv40::O_CALENDAR(buffers_.MVI.F_TRANS);
      if (dateInPeriod()) window().display();
    }
    return ProcedureWindow::TakeAccepted();
  }

  // The header and the series number it draws commit together.
  Level WriteRecord() override {
    return frame::post(primary().table(), frame::operationOf(request), {"MVI", "GCSS"},
                       [this] { return ProcedureWindow::WriteRecord(); });
  }

  Level BeforeInsert() override {
    // The number is settled first; the user, the group and the day are filled in after it, whether
    // or not a series number was obtained.
    number();
    qb40::MVIRecord& header = buffers_.MVI;
    header.USUARIO = GLO::USUARIO.get().str();
    header.GRUPOUS = GLO::GRUPO.get().str();
    return BeforeUpdate();
  }
  Level BeforeUpdate() override {
    // The day is always derived from the transaction date, as two digits (5 gives "05"), so the
    // two columns agree after a date change.
    buffers_.MVI.DIA = fmt::format("{:02}", dayOf(buffers_.MVI.F_TRANS));
    return Level::Benign;
  }
  Level BeforeDelete() override { return BeforeUpdate(); }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("CAI");
    for (db::TableManager* table : {&access.TRA, &access.PRO, &access.CNV, &access.CPTV, &access.MVI}) {
      OpenTable(*table);
    }
  }

  Level BeforeOpen() override {
    // The browse leaves the header's period in the CAI buffer; a caller that
    // did not gets the period read, so that its dates bound the header's.
    qb40::CAIRecord& period = buffers_.CAI;
    const qb40::MVIRecord& header = buffers_.MVI;
    // All four key columns must match for the period in the buffer to be kept. A difference in one
    // of them is enough to read the row again.
    if (period.COMPANIA != header.COMPANIA || period.BODEGA != header.BODEGA || period.ANO != header.ANO ||
        period.MES != header.MES) {
      period = qb40::CAIRecord{};
      period.COMPANIA = header.COMPANIA;
      period.BODEGA = header.BODEGA;
      period.ANO = header.ANO;
      period.MES = header.MES;
      // Without a period row the bounds are cleared too, so dateInPeriod does not compare against
      // those of another period.
      if (qb40::managers().CAI.tryFetch("CAILLAVE") != Level::Benign) qb40::managers().CAI.clearRecord();
    }
    return Level::Benign;
  }

  // The order matters: MostrarConvenio needs agreements_, and HabilitarDocumentoProveedor needs
  // the TRA row that readTransactionType reads.
  Level AfterOpen() override {
    agreements_ = frame::numericVariable("PAFD:MNJ_Convenio", "Manejo de Suministros por Convenio", "0") == 1;
    MostrarConvenio();
    readThirdParty();
    readTransactionType(buffers_.MVI.COMPANIA.str());
    HabilitarDocumentoProveedor();
    window().setStatus(actionText());
    return Level::Benign;
  }

 private:
  std::string_view actionText() const {
    switch (request) {
      case ui::Request::View: return "View Record";
      case ui::Request::Insert: return "Insertando Movimiento";
      case ui::Request::Change: return "Cambiando Movimiento";
      default: return "";
    }
  }

  void readThirdParty() {
    buffers_.PRO.IDTERCERO = buffers_.MVI.IDTERCERO.str();
    // A code with no row clears the buffer, so the window shows no name rather than that of the
    // previous third party.
    if (qb40::managers().PRO.tryFetch("PROLLAVE") != Level::Benign) qb40::managers().PRO.clearRecord();
  }
  // The company is a parameter because opening the form uses the header's own company, while code
  // entry and numbering use the sign-on company.
  void readTransactionType(const std::string& company) {
    buffers_.TRA.COMPANIA = company;
    buffers_.TRA.TRANS = buffers_.MVI.TRANS.str();
    if (qb40::managers().TRA.tryFetch("TRALLAVE") != Level::Benign) qb40::managers().TRA.clearRecord();
  }

  void HabilitarDocumentoProveedor() {
    ui::Window& w = window();
    // Only the value 1 turns the group on; blank or non-numeric text reads as 0. The document and
    // the third party are then enabled and required together, and otherwise disabled and optional.
    // Their contents are not touched here.
    const bool enabled = std::atoi(clip(buffers_.TRA.IND_PRV.str()).c_str()) == 1;
    for (const char* control :
         {"?MVI:DOCTO:Prompt", "?MVI:DOCTO", "?MVI:IDTERCERO:Prompt", "?MVI:IDTERCERO", "?CallLookup:6"}) {
      w.setDisabled(control, !enabled);
    }
    w.setRequired("?MVI:DOCTO", enabled);
    w.setRequired("?MVI:IDTERCERO", enabled);
    w.display();
  }

  void MostrarConvenio() {
    ui::Window& w = window();
    static constexpr const char* kAgreementControls[] = {"?MVI:CONVENIO:Prompt", "?MVI:CONVENIO", "?CallLookup",
                                                         "?MVI:CPTCONVENIO:Prompt", "?MVI:CPTCONVENIO",
                                                         "?CallLookup:2"};
    // There are three states. With the setting off everything is hidden, the check included; with
    // it on and N in the header only the check shows; with it on and F the agreement and concept
    // appear and are required. A hidden entry is never left required, since the user could not
    // fill it.
    const bool shown = agreements_ && buffers_.MVI.IND_CONVENIO.str() == "F";
    for (const char* control : kAgreementControls) w.setHidden(control, !shown);
    w.setHidden("?MVI:IND_CONVENIO", !agreements_);
    w.setRequired("?MVI:CONVENIO", shown);
    w.setRequired("?MVI:CPTCONVENIO", shown);
    w.display();
  }

  // The key of a lookup's table, from the header.
  void prepareKey(Lookup lookup) {
    qb40::MVIRecord& header = buffers_.MVI;
    switch (lookup) {
      case kTransactionTypes:
        buffers_.TRA.COMPANIA = clip(GLO::CIAUSR.get().str());
        buffers_.TRA.TRANS = header.TRANS.str();
        break;
      case kThirdParties: buffers_.PRO.IDTERCERO = header.IDTERCERO.str(); break;
      case kAgreements: buffers_.CNV.CONVENIO = header.CONVENIO.str(); break;
      // A concept is found within its agreement, so the key needs both codes from the header.
      case kConcepts:
        buffers_.CPTV.CONCEPTO = header.CPTCONVENIO.str();
        buffers_.CPTV.CONVENIO = header.CONVENIO.str();
        break;
    }
  }
  // Reads by whatever key is in the buffer, so prepareKey must have run for the same lookup. A
  // miss does not clear the buffer here; codeTaken does that for types and third parties by
  // reading them again.
  bool found(Lookup lookup) {
    qb40::Managers& access = qb40::managers();
    switch (lookup) {
      case kTransactionTypes: return access.TRA.tryFetch("TRALLAVE") == Level::Benign;
      case kThirdParties: return access.PRO.tryFetch("PROLLAVE") == Level::Benign;
      case kAgreements: return access.CNV.tryFetch("CNVLLAVE") == Level::Benign;
      case kConcepts: return access.CPTV.tryFetch("CPTVLLAVE") == Level::Benign;
    }
    return false;
  }
  // Copies only the code from the row found. For a concept the header's agreement stays as it is,
  // because the concept was looked up under it.
  void takeChosen(Lookup lookup) {
    qb40::MVIRecord& header = buffers_.MVI;
    switch (lookup) {
      case kTransactionTypes: header.TRANS = buffers_.TRA.TRANS.str(); break;
      case kThirdParties: header.IDTERCERO = buffers_.PRO.IDTERCERO.str(); break;
      case kAgreements: header.CONVENIO = buffers_.CNV.CONVENIO.str(); break;
      case kConcepts: header.CPTCONVENIO = buffers_.CPTV.CONCEPTO.str(); break;
    }
  }
  static std::string_view entryOf(Lookup lookup) {
    switch (lookup) {
      case kTransactionTypes: return "?MVI:TRANS";
      case kThirdParties: return "?MVI:IDTERCERO";
      case kAgreements: return "?MVI:CONVENIO";
      case kConcepts: return "?MVI:CPTCONVENIO";
    }
    return {};
  }

  // The steps capture this form by pointer and the lookup by value, so the entry must not be used
  // after the form is gone.
  frame::CodedEntry coded(Lookup lookup) {
    return {entryOf(lookup), lookup, [this, lookup] { prepareKey(lookup); }, [this, lookup] { return found(lookup); },
            [this, lookup] { takeChosen(lookup); }};
  }

  // The texts that follow a transaction type or a third party.
  void codeTaken(Lookup lookup) {
    // A new type can change which entries are required, so the controls are set again after the
    // TRA row is read. Agreements and concepts have no text on this form and need nothing.
    if (lookup == kTransactionTypes) {
      readTransactionType(clip(GLO::CIAUSR.get().str()));
      HabilitarDocumentoProveedor();
    }
    if (lookup == kThirdParties) readThirdParty();
  }

  Level codeEntered(Lookup lookup) {
    const Level level = frame::enterCode(*this, coded(lookup));
    // Runs even when the code was refused, so that the description follows what the header now
    // holds. The level is returned only afterwards.
    codeTaken(lookup);
    window().display();
    return level;
  }

  void lookupPressed(Lookup lookup) {
    frame::pickCode(*this, coded(lookup));
    // The texts are read again whether or not a row was chosen, and the window is then reset with
    // them in place.
    codeTaken(lookup);
    Reset(true);
  }

  bool dateInPeriod() {
    const Date date = buffers_.MVI.F_TRANS;
    // Both bounds belong to the period: its first and last days are accepted. A failure shows the
    // message and moves the focus, so this is more than a plain test.
    if (date >= buffers_.CAI.F_INI && date <= buffers_.CAI.F_FIN) return true;
    ui::message("Fecha No esta en el Período", "Verificación", ui::Icon::Information);
    window().select("?MVI:F_TRANS");
    return false;
  }

  // The number of a new header: from the series "MVM" when the settings and
  // the transaction type ask for it and it answers a free number; else the
  // one the database gives the row.
  void number() {
    qb40::MVIRecord& header = buffers_.MVI;
    // Zero is set first because each path that ends without a series number must leave it there
    // for the database to number the row.
    header.CNSMVI = 0;
    if (frame::numericVariable("Mvm:Consecutivo", "Generar Consecutivo Mov. Inventario", "0") == 0) return;
    readTransactionType(clip(GLO::CIAUSR.get().str()));
    // The type is read again just before this test, since a lookup may have left another row in
    // the TRA buffer. A type that was not found is cleared and so does not ask for the series.
    if (buffers_.TRA.INDCNS.str() != "1") return;
    GLO::PREFIJOCNS.set("MVM");
    const std::string prefix = clip(GLO::PREFIJOCNS.get().str());
    const std::string answer = drom::OGENGCSS(prefix, "1", "");
    // An answer that is not a number converts to 0 and is refused by the test for a value above
    // zero.
    const long long next = std::atoll(trim(answer).c_str());
    // The limit is the largest signed 32-bit integer, tested before the cast: 2147483647 still
    // fits and 2147483648 is refused. The database is asked about use only once the range is
    // right.
    if (next > 0 && next <= 2147483647LL && !numberUsed(next)) {
      header.CNSMVI = static_cast<std::int32_t>(next);
      return;
    }
    // The user is told, but the insert is not stopped: CNSMVI is still 0 and the database numbers
    // the row.
    ui::message("Revise Consecutivos para Prefijo " + prefix, " Revise GCSP", ui::Icon::Exclamation);
  }

  // Header numbers are unique across companies and warehouses: one in use
  // anywhere cannot be given again. A failed count counts as used.
  bool numberUsed(long long candidate) {
    db::TableManager& dummy = qb40::managers().WDUM;
    if (!frame::runStatement(dummy, "SELECT COUNT(*) FROM MVI WHERE MVI.CNSMVI = " + std::to_string(candidate))) {
      return true;
    }
    if (dummy.next() != Level::Benign) return true;
    // The count arrives as text in the first column of the WDUM buffer. Zero means the number is
    // free.
    return std::atoll(buffers_.WDUM.C1.str().c_str()) != 0;
  }

  qb40::Buffers& buffers_ = qb40::buffers();
  // Read from the settings once, in AfterOpen.
  bool agreements_ = false;
};

void runFrmMVI() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // Only the records whose columns appear in the controls are bound. CNV and CPTV serve to check
    // codes and are not shown.
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.MVI)
                                   .record(access.CAI)
                                   .record(access.TRA)
                                   .record(access.PRO));
    FrmMVIWindow form(window);
    form.Run();
  });
}

const frame::Export kFrmMVI{frame::ProcedureName("FrmMVI"), &runFrmMVI,
                            "Registro Control del Movimiento de Inventarios", "Inventarios", "MVI"};

}  // namespace

void FrmMVI() { runFrmMVI(); }

}  // namespace velt1::transactions
