/*
 * Enters or changes the header of one exit request: who asked, who receives, the agreement and,
 * when switched on, the patient behind a navigation number. AfterOpen reads the settings and
 * shapes the window by them; TakeAccepted then passes entries and buttons to handlers that look a
 * code up and copy what they find into the PAF buffer. Window, handlers and save share that
 * buffer, and lookups leave their finds in their own table's buffer, so fetch comes before copy.
 * On saving, BeforeInsert and BeforeUpdate check the navigation number and split the date, and an
 * insert also draws its request number.
 */
#include "requests/FrmPAF.h"
#include "requests/request_status.h"

#include <fmt/format.h>

#include <optional>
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
#include "interfaces/talvero.h"
#include "interfaces/tova.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/update_form.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window.h"
#include "requests/request_keys.h"

namespace velt1::requests {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kTitle = "Registro de Transcripcion de Solicitudes de Salida";

// The check box stores "F" when ticked and "N" when not, and MostrarConvenio tests for that "F".
// The drop list stores the letter behind the #, so the "M" set by PrimeFields shows as
// Movilizacion.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .name = "?PAF:BODEGA:Prompt", .text = "Para la &Bodega:", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "PAF:BODEGA", .picture = "@s2", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:F_PEDIDO:Prompt", .text = "&Fecha :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:F_PEDIDO", .picture = "@d6.", .tip = "FECHA DE EMISIóN", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?Button4", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:COD_PIDIO:Prompt", .text = "Solicitado &Por :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:COD_PIDIO", .picture = "@s20", .tip = "Solicitado Por", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?Button9", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:NOM_PIDIO:Prompt", .text = "&Nombre :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:NOM_PIDIO", .picture = "@s30", .tip = "Nombre del Solicitante",
     .flags = ui::kReadOnly, .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:COD_ENTREGA:Prompt", .text = "&Entregar A :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:COD_ENTREGA", .picture = "@s20", .tip = "Entregar A", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?Button10", .text = "---", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:NOM_ENTREGA:Prompt", .text = "Nombre :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:NOM_ENTREGA", .picture = "@s30", .tip = "Nombre", .flags = ui::kReadOnly,
     .parent = "?Tab:1"},
    {.kind = Kind::Group, .name = "?Convenio", .text = "Convenio", .parent = "?Tab:1"},
    {.kind = Kind::Check, .text = "Aplica Convenio", .use = "PAF:IND_CONVENIO", .tip = "Es una Factura de Convenio",
     .choices = "F|N", .parent = "?Convenio"},
    {.kind = Kind::Prompt, .name = "?PAF:CONVENIO:Prompt", .text = "Convenio :", .parent = "?Convenio"},
    {.kind = Kind::Entry, .use = "PAF:CONVENIO", .picture = "@s20", .tip = "Convenio de Facturación",
     .parent = "?Convenio"},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "...", .parent = "?Convenio"},
    {.kind = Kind::Prompt, .name = "?PAF:CPTCONVENIO:Prompt", .text = "Concepto :", .parent = "?Convenio"},
    {.kind = Kind::Entry, .use = "PAF:CPTCONVENIO", .picture = "@s30", .tip = "Concepto del Convenio",
     .parent = "?Convenio"},
    {.kind = Kind::Button, .name = "?CallLookup:2", .text = "...", .parent = "?Convenio"},
    {.kind = Kind::Prompt, .name = "?PAF:IDNAVEGACION:Prompt", .text = "Nro de Navegacion :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:IDNAVEGACION", .picture = "@s20", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?Button8", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:TIPO:Prompt", .text = "Tipo :", .parent = "?Tab:1"},
    {.kind = Kind::DropList, .use = "PAF:TIPO", .tip = "Tipo de Tornaguia",
     .choices = "Movilizacion|#M|Reenvio|#R|Transito|#T", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:IDAFILIADO:Prompt", .text = "Paciente :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:IDAFILIADO", .picture = "@s20", .tip = "Identificacion del Paciente",
     .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:NOMAFILIADO:Prompt", .text = "Nombre :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:NOMAFILIADO", .picture = "@s45", .tip = "Nombre del Afiliado",
     .flags = ui::kReadOnly, .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:IDCONTRATANTE:Prompt", .text = "Contratante :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:IDCONTRATANTE", .picture = "@s20", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?WAD:CAMPO_3:Prompt", .text = "Nombre :", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "WAD:CAMPO_3", .picture = "@s40", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:IDHABITACION:Prompt", .text = "Nro de Habitacion :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:IDHABITACION", .picture = "@s20", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?CallLookup:3", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:IDMEDICO:Prompt", .text = "Id Medico :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:IDMEDICO", .picture = "@s20", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:NOMMEDICO:Prompt", .text = "Nombre :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:NOMMEDICO", .picture = "@s45", .flags = ui::kReadOnly, .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "Solicitud Número :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:PEDIDO", .picture = "@s16", .tip = "Número de Pedido",
     .flags = ui::kReadOnly | ui::kSkip, .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?OK", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = kTitle, .controls = kControls};

// The patient block, hidden unless "PAF:Hide_Ctrl" is 1.
constexpr const char* kPatientControls[] = {
    "?PAF:IDAFILIADO:Prompt", "?PAF:IDAFILIADO", "?PAF:NOMAFILIADO:Prompt", "?PAF:NOMAFILIADO",
    "?PAF:IDCONTRATANTE:Prompt", "?PAF:IDCONTRATANTE", "?WAD:CAMPO_3:Prompt", "?WAD:CAMPO_3",
    "?PAF:IDHABITACION:Prompt", "?PAF:IDHABITACION", "?CallLookup:3", "?PAF:IDMEDICO:Prompt", "?PAF:IDMEDICO",
    "?PAF:NOMMEDICO:Prompt", "?PAF:NOMMEDICO"};
// The check box itself is not in this list, since it has to stay visible for the user to bring
// these controls back.
constexpr const char* kAgreementControls[] = {"?PAF:CONVENIO:Prompt", "?PAF:CONVENIO", "?CallLookup",
                                              "?PAF:CPTCONVENIO:Prompt", "?PAF:CPTCONVENIO", "?CallLookup:2"};

// One-based positions in the procedures list set by the constructor; both have to change together.
enum Lookup : unsigned short { kAgreements = 1, kConcepts = 2, kEmployees = 3 };

// "NOMBRE APELLIDO" of the employee in the FUN buffer.
std::string employeeName() {
  const qb40::FUNRecord& employee = qb40::buffers().FUN;
  return clip(employee.NOMBRE.str()) + " " + clip(employee.APELLIDO.str());
}

// The name of employee `code`; a blank one when there is none.
std::string employeeNamed(const std::string& code) {
  // The fetch replaces whatever the FUN buffer held. After a miss the buffer is cleared, so no
  // name of an earlier employee can be taken from it.
  qb40::buffers().FUN.IDFUNCIONARIO = code;
  if (qb40::managers().FUN.tryFetch("FUNLLAVE") != Level::Benign) {
    qb40::managers().FUN.clearRecord();
    return {};
  }
  return employeeName();
}

class FrmPAFWindow : public frame::ProcedureWindow<ui::UpdateForm> {
 public:
  explicit FrmPAFWindow(ui::Window& window) : ProcedureWindow("FrmPAF", window, qb40::managers().PAF) {
    SecureControls({"?Button4", "?PAF:COD_PIDIO", "?Button9", "?PAF:NOM_PIDIO", "?PAF:COD_ENTREGA", "?Button10",
                    "?PAF:NOM_ENTREGA", "?PAF:CONVENIO", "?CallLookup", "?PAF:CPTCONVENIO", "?CallLookup:2",
                    "?PAF:IDNAVEGACION", "?Button8", "?PAF:IDAFILIADO", "?PAF:NOMAFILIADO", "?PAF:IDCONTRATANTE",
                    "?PAF:IDHABITACION", "?CallLookup:3", "?PAF:IDMEDICO", "?PAF:NOMMEDICO", "?PAF:PEDIDO", "?OK",
                    "?Cancel", "?Help"});
    for (const char* column : {"BODEGA", "F_PEDIDO", "COD_PIDIO", "NOM_PIDIO", "COD_ENTREGA", "NOM_ENTREGA",
                               "IND_CONVENIO", "CONVENIO", "CPTCONVENIO", "IDNAVEGACION", "TIPO", "IDAFILIADO",
                               "NOMAFILIADO", "IDCONTRATANTE", "IDHABITACION", "IDMEDICO", "NOMMEDICO", "PEDIDO"}) {
      AddHistoryField(std::string("?PAF:") + column, column);
    }
    procedures = {&tova2::SLCCNV, &tova2::SLCCPTVCNV, &tova1::BRWFUN};
  }

  // A new request: registered, of the user's company and warehouse, under
  // a key composed now.
  void PrimeFields() override {
    qb40::PAFRecord& r = b_.PAF;
    // The whole record is reset first, so nothing of the request handled before is carried into
    // the new one.
    r = qb40::PAFRecord{};
    r.TRAMITE = "T";
    r.COMPANIA = clip(GLO::CIAUSR.get().str());
    r.BODEGA = clip(GLO::BODEGA.get().str());
    r.USUARIO = clip(GLO::USUARIO.get().str());
    // Only the key is drawn here. The visible request number waits for numbered at the time of
    // saving, so a form that is cancelled uses up no number of the series.
    r.CNSPAF = unusedRequestKey(KeyStyle::Plain);
    r.TIPO = "M";
    UpdateForm::PrimeFields();
  }

  // The coded entries return their handler's own level and so skip the base. The buttons do their
  // work and then fall through to the base, whatever the work gave; a refusal inside
  // navigation(true) still moves the cursor.
  Level TakeAccepted() override {
    if (fieldIs("?PAF:COD_PIDIO")) return requesterEntered();
    if (fieldIs("?PAF:COD_ENTREGA")) return recipientEntered();
    if (fieldIs("?PAF:CONVENIO")) return codeEntered(kAgreements);
    // While the form is completing, the concept is left to the base instead of being looked up
    // again.
    if (fieldIs("?PAF:CPTCONVENIO") && !completing()) return codeEntered(kConcepts);
    if (fieldIs("?PAF:IDNAVEGACION")) return navigation(false);
    if (fieldIs("?PAF:IDMEDICO")) return doctorEntered();
    if (fieldIs("?Button4")) {
      b_.PAF.F_PEDIDO = nuv40::O_CALENDAR(b_.PAF.F_PEDIDO);
      window().display();
    }
    // With the setting at 1 the requester is the current user put in by AfterOpen, so the button
    // opens no list.
    if (fieldIs("?Button9") && userSetting_ != 1) {
      frame::pickCode(*this, coded(kEmployees, "?PAF:COD_PIDIO"));
      b_.PAF.NOM_PIDIO = employeeNamed(b_.PAF.COD_PIDIO.str());
      window().display();
    }
    if (fieldIs("?Button10")) recipientPressed();
    if (fieldIs("?CallLookup")) lookupPressed(kAgreements);
    if (fieldIs("?CallLookup:2")) lookupPressed(kConcepts);
    if (fieldIs("?Button8")) navigation(true);
    if (fieldIs("?CallLookup:3")) {
      frame::pickCode(*this, coded(kEmployees, "?PAF:IDMEDICO"));
      doctorName();
    }
    if (fieldIs("?PAF:IND_CONVENIO")) MostrarConvenio();
    return ProcedureWindow::TakeAccepted();
  }

  // The header and the series number it draws commit together.
  Level WriteRecord() override {
    return frame::post(primary().table(), frame::operationOf(request), {"PAF", "GCSS"},
                       [this] { return ProcedureWindow::WriteRecord(); });
  }

  Level BeforeInsert() override {
    // The order matters: a navigation number that is already taken refuses the save before a
    // number of the series is drawn.
    if (!navigationFree() || !numbered()) return Level::Notify;
    stampDate();
    return Level::Benign;
  }
  Level BeforeUpdate() override {
    if (!navigationFree()) return Level::Notify;
    stampDate();
    return Level::Benign;
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("CNV");
    OpenRelated("GCSS");
    OpenRelated("PAF");
    for (db::TableManager* table : {&access.FUN, &access.WDUM, &access.WAD, &access.PLT, &access.PRO, &access.CPTV}) {
      OpenTable(*table);
    }
  }

  Level AfterOpen() override {
    // Runs first, since the steps below read the members it fills.
    readSettings();
    // Ticked before patientBlock, which shows and requires the agreement fields according to this
    // value.
    if (agreements_) b_.PAF.IND_CONVENIO = "F";
    patientBlock();
    navigationRequired(!clip(group_).empty());
    recipientName();
    // Any setting other than 0 puts the current user in as requester; only 1 also switches off the
    // list button and the check of the entry.
    if (userSetting_ != 0) b_.PAF.COD_PIDIO = clip(GLO::USUARIO.get().str());
    // Kept so that navigationFree can tell a changed number from the one the request already
    // holds.
    navigationAtOpening_ = b_.PAF.IDNAVEGACION.str();
    b_.PAF.F_PEDIDO = today();
    window().setStatus(headerStatusText(request));
    window().display();
    return Level::Benign;
  }

 private:
  void readSettings() {
    hideCtrl_ = frame::numericVariable("PAF:Hide_Ctrl", "Ocultar Controles en Registro de Solicitudes de Salidas",
                                       "0");
    agreements_ = frame::numericVariable("PAFD:MNJ_Convenio", "Manejo de Suministros por Convenio", "0") == 1;
    alwaysAgreement_ = clip(drom::LEERVSV("PAFD:SIEM_Convenio", 0, "Manejo de Suministros por Convenio", "Numerica",
                                          "N")) == "S";
    // The group stays empty unless the patient block is switched on; an empty group makes
    // navigation return at once and leaves the number optional.
    if (hideCtrl_ == 1) group_ = drom::VERTGE("Tge:PafIDNAVEGACION");
    frame::textVariable("Tge:PafIDNAVEGACION", "Numero de Navegacion", "IDNAVEGACION");
    // These four settings and blockAttribute_ hold names of attributes, not values; navigation
    // asks for each of them by name under the navigation number.
    nameAttribute_ = frame::textVariable("Tge:PafNOMAFILIADO", "Nombre Afiliado", "NOMAFILIADO");
    contractorAttribute_ = frame::textVariable("Tge:PafIDCONTRATA", "Contratante", "IDCONTRATA");
    roomAttribute_ = frame::textVariable("Tge:PafIDHABITACION", "Numero de Habitacion", "IDHABITACION");
    patientAttribute_ = frame::textVariable("Tge:PafIDAFILIADO", "Paciente", "Paciente");
    blockAttribute_ = drom::LEERVSV("Tge:PafSw", 0, "Switche", "Numerica", "0");
    userSetting_ = frame::numericVariable("PAF:USUARIO", "Usuario", "0");
    blocking_ = "F";
    // The comparison ignores case, so "f" works like "F"; any other text selects the third
    // parties, "P" among them.
    employees_ = upper(clip(frame::textVariable("PAF:ENTREGARA",
                                                "Solicitudes Entregar a Proveedores (P) , Funcionarios (F)", "F"))) ==
                 "F";
  }

  void patientBlock() {
    for (const char* control : kPatientControls) window().setHidden(control, hideCtrl_ != 1);
    MostrarConvenio();
  }

  // Works out the agreement fields from the settings and the box alone, so it can be called again
  // at any time; it runs at opening and after each change of the box. With agreements on but not
  // forced and the box at "N", the box stays visible while its fields are hidden and optional.
  void MostrarConvenio() {
    ui::Window& w = window();
    w.setDisabled("?PAF:IND_CONVENIO", false);
    if (agreements_ && alwaysAgreement_) {
      b_.PAF.IND_CONVENIO = "F";
      w.setDisabled("?PAF:IND_CONVENIO", true);
    }
    const bool shown = agreements_ && b_.PAF.IND_CONVENIO.str() == "F";
    for (const char* control : kAgreementControls) w.setHidden(control, !shown);
    w.setHidden("?PAF:IND_CONVENIO", !agreements_);
    // Required follows visible: a hidden field that is still required could hold up the save with
    // nothing to fill in.
    w.setRequired("?PAF:CONVENIO", shown);
    w.setRequired("?PAF:CPTCONVENIO", shown);
    agreementRequired_ = shown;
    w.display();
  }

  // ?Button8 is not among the patient controls, so it is shown or hidden here. Without the patient
  // block the group is empty, and the button disappears with it.
  void navigationRequired(bool required) {
    navigationRequired_ = required;
    window().setRequired("?PAF:IDNAVEGACION", required);
    window().setRequired("?PAF:IDAFILIADO", required);
    window().setHidden("?Button8", !required);
  }

  // The coded entries of the numbered run.
  frame::CodedEntry coded(Lookup lookup, std::string_view entry) {
    // Each case returns the entry, its lookup number and three steps: put the typed code into the
    // key, fetch by it, and take the found code back into the request. The lambdas keep references
    // to the shared buffer and so see the values at the time they run.
    qb40::PAFRecord& r = b_.PAF;
    switch (lookup) {
      case kAgreements:
        return {entry, lookup, [this, &r] { b_.CNV.CONVENIO = r.CONVENIO.str(); },
                [] { return qb40::managers().CNV.tryFetch("CNVLLAVE") == Level::Benign; },
                [this, &r] { r.CONVENIO = b_.CNV.CONVENIO.str(); }};
      case kConcepts:
        return {entry, lookup,
                [this, &r] {
                  // Only the first four code points form the concept key, so "0012ABC" is looked
                  // up as "0012". The agreement is part of the key, which is why it has to be
                  // entered before the concept.
                  b_.CPTV.CONCEPTO = cutCodePoints(r.CPTCONVENIO.str(), 4);
                  b_.CPTV.CONVENIO = r.CONVENIO.str();
                },
                [] { return qb40::managers().CPTV.tryFetch("CPTVLLAVE") == Level::Benign; },
                [this, &r] { r.CPTCONVENIO = b_.CPTV.CONCEPTO.str(); }};
      case kEmployees: {
        // Requester and doctor use the same employee lookup; the entry name decides which field is
        // read and written.
        const bool doctor = entry == "?PAF:IDMEDICO";
        return {entry, lookup,
                [this, &r, doctor] { b_.FUN.IDFUNCIONARIO = doctor ? r.IDMEDICO.str() : r.COD_PIDIO.str(); },
                [] { return qb40::managers().FUN.tryFetch("FUNLLAVE") == Level::Benign; },
                [this, &r, doctor] {
                  (doctor ? r.IDMEDICO : r.COD_PIDIO) = b_.FUN.IDFUNCIONARIO.str();
                }};
      }
    }
    return {};
  }

  Level codeEntered(Lookup lookup) {
    const Level level =
        frame::enterCode(*this, coded(lookup, lookup == kAgreements ? "?PAF:CONVENIO" : "?PAF:CPTCONVENIO"));
    window().display();
    return level;
  }
  void lookupPressed(Lookup lookup) {
    frame::pickCode(*this, coded(lookup, lookup == kAgreements ? "?PAF:CONVENIO" : "?PAF:CPTCONVENIO"));
    window().display();
  }

  Level requesterEntered() {
    if (userSetting_ == 1) return Level::Benign;
    const Level level = frame::enterCode(*this, coded(kEmployees, "?PAF:COD_PIDIO"));
    if (level != Level::Benign) return level;
    b_.PAF.NOM_PIDIO = employeeNamed(b_.PAF.COD_PIDIO.str());
    window().display();
    return level;
  }

  // The doctor's name stays that of the first doctor chosen.
  void doctorName() {
    if (clip(b_.PAF.NOMMEDICO.str()).empty()) b_.PAF.NOMMEDICO = employeeNamed(b_.PAF.IDMEDICO.str());
    window().display();
  }
  Level doctorEntered() {
    const Level level = frame::enterCode(*this, coded(kEmployees, "?PAF:IDMEDICO"));
    if (level != Level::Benign) return level;
    doctorName();
    return level;
  }

  // The recipient among the employees or the third parties, after
  // "PAF:ENTREGARA"; their lists are called directly.
  bool recipientFound() {
    const std::string code = b_.PAF.COD_ENTREGA.str();
    if (employees_) {
      b_.FUN.IDFUNCIONARIO = code;
      if (qb40::managers().FUN.tryFetch("FUNLLAVE") == Level::Benign) return true;
      qb40::managers().FUN.clearRecord();
      // clearRecord wiped the key too, so the code is put back and is still in the buffer if the
      // list opens next.
      b_.FUN.IDFUNCIONARIO = code;
      return false;
    }
    b_.PRO.IDTERCERO = code;
    if (qb40::managers().PRO.tryFetch("PROLLAVE") == Level::Benign) return true;
    qb40::managers().PRO.clearRecord();
    b_.PRO.IDTERCERO = code;
    return false;
  }
  bool recipientChosen() {
    // The list is told through GlobalRequest that a row is to be selected, and its answer comes
    // back in GlobalResponse. Both are shared by the calls of the thread, so the request is set
    // just before the call and the answer read just after.
    ui::threadState().GlobalRequest = ui::Request::Select;
    if (employees_) {
      tova1::BRWFUN();
    } else {
      tova0::BRWPRO();
    }
    response = ui::threadState().GlobalResponse;
    if (response != ui::Response::Completed) return false;
    b_.PAF.COD_ENTREGA = employees_ ? b_.FUN.IDFUNCIONARIO.str() : b_.PRO.IDTERCERO.str();
    return true;
  }
  // Looks the code up again so that name and code belong together; an unknown code empties the
  // name.
  void takeRecipientName() {
    if (!recipientFound()) {
      b_.PAF.NOM_ENTREGA = "";
      return;
    }
    b_.PAF.NOM_ENTREGA = employees_ ? employeeName() : clip(b_.PRO.RAZONSOCIAL.str());
  }
  void recipientName() { takeRecipientName(); }
  // An empty code is accepted, and a known one opens no list. An unknown code opens the list at
  // once, and leaving it without a choice refuses the entry and returns to it.
  Level recipientEntered() {
    if (!clip(b_.PAF.COD_ENTREGA.str()).empty() && !recipientFound() && !recipientChosen()) {
      window().select("?PAF:COD_ENTREGA");
      return Level::Notify;
    }
    takeRecipientName();
    window().display();
    return Level::Benign;
  }
  void recipientPressed() {
    if (employees_) {
      b_.FUN.IDFUNCIONARIO = b_.PAF.COD_ENTREGA.str();
    } else {
      b_.PRO.IDTERCERO = b_.PAF.COD_ENTREGA.str();
    }
    recipientChosen();
    takeRecipientName();
    window().display();
  }

  // The navigation number's record of the navigation group fills the
  // patient fields; a record that carries a blocking value refuses the
  // patient.
  Level navigation(bool forced) {
    // Without the patient block or a group the number is accepted as typed and nothing is filled
    // in.
    if (hideCtrl_ != 1 || clip(group_).empty()) return Level::Benign;
    bool failed = false;
    qb40::PAFRecord& r = b_.PAF;
    {
      // The inner block ends before the message below, so the wait cursor is gone by the time the
      // user has to answer.
      std::optional<ui::WaitCursor> busy;
      if (!clip(r.IDNAVEGACION.str()).empty() || navigationRequired_) {
        b_.PLT.GRUPO = group_;
        if (qb40::managers().PLT.tryFetch("PLTLLAVE") != Level::Benign) qb40::managers().PLT.clearRecord();
        const bool found = readNavigationRecord();
        busy.emplace();
        // The button opens the list even for a valid number, the entry only for one that was not
        // found. A cancelled list marks the call as failed, but the fields below are still filled
        // for the number that stands in the entry.
        if (forced || !found) {
          ui::threadState().GlobalRequest = ui::Request::Select;
          vorta::BRWWAD();
          response = ui::threadState().GlobalResponse;
          if (response == ui::Response::Completed) {
            r.IDNAVEGACION = b_.WAD.CODIGO.str();
          } else {
            failed = true;
          }
        }
      }
      // Read only now, because the list may have put another number in.
      const std::string code = clip(r.IDNAVEGACION.str());
      const auto attribute = [this, &code](const std::string& name) {
        return drom::O_TRAEWAD(clip(group_), code, {}, {}, clip(name));
      };
      r.NOMAFILIADO = attribute(nameAttribute_);
      r.IDAFILIADO = attribute(patientAttribute_);
      r.IDCONTRATANTE = attribute(contractorAttribute_);
      r.IDHABITACION = attribute(roomAttribute_);
      blocking_ = attribute(blockAttribute_);
      // Reads the record for the number now in the entry, since the window shows WAD:CAMPO_3 from
      // this buffer.
      readNavigationRecord();
    }
    if (!clip(blocking_).empty()) {
      // The message comes before the fields are emptied, because it names the patient's number.
      ui::message("Para este paciente " + clip(r.IDAFILIADO.str()), "No se puede Hacer Solicitud", ui::Icon::Stop);
      r.IDNAVEGACION = "";
      r.IDAFILIADO = "";
      failed = true;
    }
    window().display();
    if (!failed) return Level::Benign;
    window().select("?PAF:IDNAVEGACION");
    return Level::Notify;
  }
  bool readNavigationRecord() {
    // Clearing first keeps old values out of the key, and clearing after a miss keeps an earlier
    // name off the window.
    qb40::managers().WAD.clearRecord();
    b_.WAD.GRUPO = group_;
    b_.WAD.CODIGO = b_.PAF.IDNAVEGACION.str();
    if (qb40::managers().WAD.tryFetch("WADLLAVE") == Level::Benign) return true;
    qb40::managers().WAD.clearRecord();
    return false;
  }

  // A navigation number changed since opening must not be held by another
  // request of the company and warehouse; a query that cannot be run
  // refuses the save as well.
  bool navigationFree() {
    const qb40::PAFRecord& r = b_.PAF;
    // An unchanged number is accepted without a query, as the query would find the request itself.
    // Opened with "N10" and saved with "N10" passes at once; changed to "N11" it is looked for in
    // the table.
    if (clip(r.IDNAVEGACION.str()) == clip(navigationAtOpening_)) return true;
    db::TableManager& dummy = qb40::managers().WDUM;
    // The query sets no condition on the state, so a number held by a cancelled request counts as
    // taken too.
    const std::string statement = "SELECT * FROM PAF WHERE PAF.COMPANIA = " + drom::FNSQLFMT(clip(r.COMPANIA.str())) +
                                  " AND " + "PAF.BODEGA = " + drom::FNSQLFMT(clip(r.BODEGA.str())) + " AND " +
                                  "PAF.IDNAVEGACION = " + drom::FNSQLFMT(clip(r.IDNAVEGACION.str()));
    if (dummy.sql(clip(statement)) != Level::Benign) {
      ui::message(dummy.fileError());
      window().select("?PAF:IDNAVEGACION");
      return false;
    }
    if (dummy.next() != Level::Benign) return true;
    ui::message("Nro de Navegación ya Existe ", " Error", ui::Icon::Exclamation);
    window().select("?PAF:IDNAVEGACION");
    return false;
  }

  bool numbered() {
    GLO::PREFIJOCNS.set("PAF");
    const std::string prefix = clip(GLO::PREFIJOCNS.get().str());
    b_.PAF.PEDIDO = requestNumber(drom::OGENGCSS(prefix, "1", ""));
    // An empty result means the series gave no number, and the save is refused with the prefix
    // named, so no new request is stored without a number.
    if (!clip(b_.PAF.PEDIDO.str()).empty()) return true;
    ui::message("Revise Consecutivos para Prefijo " + prefix, " Revise GCSP", ui::Icon::Exclamation);
    return false;
  }

  void stampDate() {
    qb40::PAFRecord& r = b_.PAF;
    // Zero-padded text of fixed width: 7 March 2024 becomes "2024", "03" and "07", which keeps
    // text order equal to date order.
    r.ANO = fmt::format("{:04}", yearOf(r.F_PEDIDO));
    r.MES = fmt::format("{:02}", monthOf(r.F_PEDIDO));
    r.DIA = fmt::format("{:02}", dayOf(r.F_PEDIDO));
  }

  qb40::Buffers& b_ = qb40::buffers();
  double hideCtrl_ = 0;
  bool agreements_ = false;
  bool alwaysAgreement_ = false;
  bool agreementRequired_ = false;
  bool navigationRequired_ = false;
  bool employees_ = true;
  double userSetting_ = 0;
  std::string group_;
  std::string nameAttribute_, contractorAttribute_, roomAttribute_, patientAttribute_, blockAttribute_;
  std::string blocking_ = "F";
  std::string navigationAtOpening_;
};

void runFrmPAF() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // PAF carries the fields of the request, WAD the name shown beside the contractor. Both are
    // bound as the shared buffers themselves, so a display after a lookup is enough to show its
    // result.
    ui::Window window(kWindow, ui::Bindings().record(access.PAF).record(access.WAD));
    FrmPAFWindow form(window);
    form.Run();
  });
}

const frame::Export kFrmPAF{frame::ProcedureName("FrmPAF"), &runFrmPAF, kTitle, "Solicitudes", "PAF"};

}  // namespace

void FrmPAF() { runFrmPAF(); }

}  // namespace velt1::requests
