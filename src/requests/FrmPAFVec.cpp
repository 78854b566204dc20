/*
 * Edits the header of a vehicle request, filling most of it from the attributes of the chosen
 * vehicle. Opening finds the vehicle group, then reads the vehicle and the attribute names that
 * the vehicle button later looks up. Saving runs in one posting, where BeforeInsert and
 * BeforeUpdate call settle to fix the user and the request number just before the row is written.
 * A pending header carries its distributor's identifier in place of a drawn number. If the save
 * fails, the fields it altered are put back for another attempt.
 */
#include "requests/FrmPAFVec.h"
#include "requests/request_status.h"

#include <cstdlib>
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
#include "requests/request_globals.h"
#include "requests/request_keys.h"

namespace velt1::requests {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kTitle = "Registro de Solicitudes de Salida ";
constexpr std::string_view kHasItems = "La solicitud tiene items; borre primero sus items";

// The check box stores "4" in PAF:TRAMITE when ticked and "1" when not; settle and openedPending_
// depend on that "4". In the drop list the text after # is what is stored, so "Movilizacion"
// stores M, the value PrimeFields starts with.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .name = "?PAF:BODEGA:Prompt", .text = "Para la &Bodega:", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "PAF:BODEGA", .picture = "@s2", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "Orden de Salida :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:PEDIDO", .picture = "@s16", .tip = "Número de Pedido",
     .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:F_PEDIDO:Prompt", .text = "&Fecha :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:F_PEDIDO", .picture = "@d6.", .tip = "FECHA DE EMISIóN", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?Button4", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:COD_PIDIO:Prompt", .text = "Solicitado &Por :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:COD_PIDIO", .picture = "@s20", .tip = "Solicitado Por", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?Button9", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:NOM_PIDIO:Prompt", .text = "&Nombre :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:NOM_PIDIO", .picture = "@s30", .tip = "Nombre del Solicitante",
     .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:COD_ENTREGA:Prompt", .text = "&Entregado Por :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:COD_ENTREGA", .picture = "@s20", .tip = "Entregar A", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?CallLookup:2", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:NOM_ENTREGA:Prompt", .text = "Nombre :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:NOM_ENTREGA", .picture = "@s30", .tip = "Nombre", .parent = "?Tab:1"},
    {.kind = Kind::Check, .text = "Pendiente ?", .use = "PAF:TRAMITE", .tip = "1GEN,2TOTAL,''ANULA",
     .choices = "4|1", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:IDNAVEGACION:Prompt", .text = "Placa del Vehiculo :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:IDNAVEGACION", .picture = "@s20", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?Button8", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?WAD:CAMPO_8:Prompt", .text = "Carga Maxima  en Kls :", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "WAD:CAMPO_8", .picture = "@s40", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:IDAFILIADO:Prompt", .text = "Conductor :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:IDAFILIADO", .picture = "@s20", .tip = "Identificacion del Paciente",
     .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:NOMAFILIADO:Prompt", .text = "Nombre :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:NOMAFILIADO", .picture = "@s45", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:IDCONTRATANTE:Prompt", .text = "Distribuidor :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:IDCONTRATANTE", .picture = "@s20", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?WAD:CAMPO_4:Prompt", .text = "Nombre :", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "WAD:CAMPO_4", .picture = "@s40", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:IDMEDICO:Prompt", .text = "Factura :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:IDMEDICO", .picture = "@s20", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:IDHABITACION:Prompt", .text = "Nro de Guia :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:IDHABITACION", .picture = "@s20", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:NOMMEDICO:Prompt", .text = "Fletes Pagaderos en :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "PAF:NOMMEDICO", .picture = "@s45", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?PAF:TIPO:Prompt", .text = "Tipo de TornaGuia :", .parent = "?Tab:1"},
    {.kind = Kind::DropList, .use = "PAF:TIPO", .tip = "Tipo de Tornaguia",
     .choices = "Movilizacion|#M|Reenvio|#R|Transito|#T", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?OK", .text = "&Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = kTitle, .controls = kControls};

// Positions in the constructor's procedures, counted from 1. Both open the same employee list; the
// number tells employee and composeName which pair of header fields to use.
enum Lookup : unsigned short { kRequester = 1, kDeliverer = 2 };

// The attribute names of the vehicle record that fill the header, read
// from the settings each time the form opens.
struct VehicleAttributes {
  Text<20> driver, distributor, plate, invoice;
  Text<50> driverName, freight;
};

// Reads one alphanumeric setting, handing over the default value along with its description.
std::string setting(std::string_view variable, std::string_view description, std::string_view defaultValue) {
  return drom::LEERVSV(variable, 0, description, "Alfanumerica", defaultValue);
}

// Holds one run of the form. The header lives in the shared PAF buffer and the vehicle in WAD, so
// a list or lookup on either table changes what the window shows.
class FrmPAFVecWindow : public frame::ProcedureWindow<ui::UpdateForm> {
 public:
  explicit FrmPAFVecWindow(ui::Window& window) : ProcedureWindow("FrmPAFVec", window, qb40::managers().PAF) {
    SecureControls({"?Button4", "?PAF:COD_PIDIO", "?Button9", "?PAF:NOM_PIDIO", "?CallLookup:2", "?PAF:COD_ENTREGA",
                    "?PAF:NOM_ENTREGA", "?PAF:IDNAVEGACION", "?Button8", "?PAF:IDAFILIADO", "?PAF:IDCONTRATANTE",
                    "?PAF:IDHABITACION", "?PAF:NOMMEDICO", "?PAF:PEDIDO", "?OK", "?Cancel", "?Help"});
    for (const char* column : {"BODEGA", "F_PEDIDO", "COD_PIDIO", "NOM_PIDIO", "COD_ENTREGA", "NOM_ENTREGA",
                               "IDNAVEGACION", "TRAMITE", "IDAFILIADO", "NOMAFILIADO", "IDCONTRATANTE",
                               "IDHABITACION", "NOMMEDICO", "TIPO", "IDMEDICO", "PEDIDO"}) {
      AddHistoryField(std::string("?PAF:") + column, column);
    }
    procedures = {&tova1::BRWFUN, &tova1::BRWFUN};
  }

  // The base class primes first, so the values set here stand. The key is chosen now but the
  // number is not: a form that is cancelled uses up no number of the series.
  void PrimeFields() override {
    UpdateForm::PrimeFields();
    qb40::PAFRecord& header = b_.PAF;
    header.TRAMITE = "1";
    header.COMPANIA = clip(GLO::CIAUSR.get().str());
    header.BODEGA = clip(GLO::BODEGA.get().str());
    // Unused at this moment, though not reserved. BeforeInsert tests it again when the row is
    // about to be stored.
    header.CNSPAF = unusedRequestKey(KeyStyle::Vehicle);
    header.IDCONTRATANTE = "";
    b_.WAD.CAMPO_4 = "";
    header.TIPO = "M";
  }

  // The two code entries and the vehicle button return their own result, so a refused code or a
  // cancelled vehicle list is reported as Notify. The employee and calendar buttons go on to the
  // base class after their work.
  Level TakeAccepted() override {
    if (fieldIs("?PAF:COD_PIDIO")) return employeeEntered(kRequester);
    if (fieldIs("?PAF:COD_ENTREGA")) return employeeEntered(kDeliverer);
    if (fieldIs("?Button9")) employeePressed(kRequester);
    if (fieldIs("?CallLookup:2")) employeePressed(kDeliverer);
    if (fieldIs("?Button8")) return vehiclePressed();
    if (fieldIs("?Button4")) {
      b_.PAF.F_PEDIDO = nuv40::O_CALENDAR(b_.PAF.F_PEDIDO);
      window().display();
    }
    return ProcedureWindow::TakeAccepted();
  }

  // A header with items is not deleted: its items and the quantities they
  // took over from other requests would stay behind.
  Level TakeCompleted() override {
    if (request == ui::Request::Delete && itemCount() != 0) {
      ui::message(kHasItems, "Revise", ui::Icon::Exclamation);
      return Level::Notify;
    }
    return ProcedureWindow::TakeCompleted();
  }

  // Every value is settled first and the number drawn last, so the row is
  // written once, with its number, or not at all.
  Level WriteRecord() override {
    // A delete draws no number, so its posting names PAF alone, while a store also names GCSS, the
    // series.
    if (request == ui::Request::Delete) {
      return frame::post(primary().table(), frame::operationOf(request), {"PAF"},
                         [this] { return ProcedureWindow::WriteRecord(); });
    }
    // settle changes the number and the user, and BeforeInsert may change the key. After a failed
    // save these three return to what they were, so the window does not show a number that was
    // never stored, and the next attempt starts from the same values.
    const qb40::PAFRecord before = b_.PAF;
    noSeries_ = false;
    const Level level = frame::post(primary().table(), frame::operationOf(request), {"PAF", "GCSS"},
                                    [this] { return ProcedureWindow::WriteRecord(); });
    if (level != Level::Benign) {
      b_.PAF.PEDIDO = before.PEDIDO.str();
      b_.PAF.USUARIO = before.USUARIO.str();
      b_.PAF.CNSPAF = before.CNSPAF.str();
    }
    // Shown after the posting has ended, so no transaction waits for the user to answer. The
    // prefix in the message is the one settle put in GLO:PREFIJOCNS.
    if (noSeries_) {
      ui::message("Revise Consecutivos para Prefijo " + clip(GLO::PREFIJOCNS.get().str()), " Revise GCSP",
                  ui::Icon::Exclamation);
    }
    return level;
  }

  Level BeforeInsert() override {
    // Another form may have stored the primed key meanwhile.
    if (keyInUse(b_.PAF.CNSPAF.str())) b_.PAF.CNSPAF = unusedRequestKey(KeyStyle::Vehicle);
    // A new header with "1" in TRAMITE draws a number. One marked "4" draws none and takes the
    // distributor's identifier as its PEDIDO.
    return settle(b_.PAF.TRAMITE.str() != "4");
  }
  // A header that was pending when the form opened draws its number on this save, replacing the
  // distributor's identifier. One opened with another mark draws none, so an ordinary correction
  // does not use up a number.
  Level BeforeUpdate() override { return settle(openedPending_); }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (const char* prefix : {"FUN", "GCSS", "PAF", "PLT", "WDUM"}) OpenRelated(prefix);
    for (db::TableManager* table : {&access.WAD, &access.PRO, &access.PAFD}) OpenTable(*table);
  }

  Level AfterOpen() override {
    ui::Window& w = window();
    // Vehicle and driver are required by default. If the setting names no vehicle group there is
    // no list to choose from, so both become optional and the button is hidden.
    w.setRequired("?PAF:IDNAVEGACION", true);
    w.setRequired("?PAF:IDAFILIADO", true);
    w.setHidden("?Button8", false);
    GLO::GRUPOVEHICULO = drom::VERTGE("Tge:PafIDNAVEGACION");
    if (clip(GLO::GRUPOVEHICULO.str()).empty()) {
      w.setRequired("?PAF:IDNAVEGACION", false);
      w.setRequired("?PAF:IDAFILIADO", false);
      w.setHidden("?Button8", true);
    }
    // Must follow the reading of the group, since GLO:GRUPOVEHICULO is half of the vehicle's key.
    readVehicle();
    readSettings();
    // The date restarts at today whenever the form opens for something other than viewing; the
    // user can still change it afterwards.
    if (request != ui::Request::View) b_.PAF.F_PEDIDO = today();
    w.setStatus(headerStatusText(request));
    // Blanks what earlier work may have left in the shared buffers. The vehicle fields are cleared
    // after readVehicle, so a new header shows no load limit until a vehicle is chosen.
    if (request == ui::Request::Insert) {
      b_.PAF.IDNAVEGACION = "";
      b_.PAF.NOMAFILIADO = "";
      b_.PAF.IDMEDICO = "";
      b_.PAF.NOM_ENTREGA = "";
      b_.WAD.CAMPO_8 = "";
      b_.WAD.CAMPO_5 = "";
    }
    // Noted at opening because the check box can change TRAMITE before the save, and BeforeUpdate
    // needs the mark the header had when it was read.
    openedPending_ = request == ui::Request::Change && b_.PAF.TRAMITE.str() == "4";
    w.display();
    return Level::Benign;
  }

 private:
  // Must run before the vehicle button is used. For example, Tge:PafFLETES has the default
  // "Fletes"; with that value vehiclePressed asks for the vehicle's "Fletes" attribute and puts
  // the answer in NOMMEDICO.
  void readSettings() {
    setting("Tge:PafIDNAVEGACION", "Numero de Navegacion Vehiculo", "Vehic");
    attributes_.driver = setting("Tge:PafIDCONDUCTOR", "Inden Conductor", "Conductor");
    attributes_.driverName = setting("Tge:PafNOMCONDUC", "Nombre de  Conductor", "Nomconductor");
    attributes_.distributor = setting("Tge:PafIDDISTRIB", "Ident Distribuidor", "Distribuidor");
    attributes_.plate = setting("Tge:PafPLACA", "Placa del Vehiculo", "Placa");
    attributes_.freight = setting("Tge:PafFLETES", "Fletes Pagaderos en", "Fletes");
    setting("Tge:PafTONELAGE", "Tonelage del Vehiculo", "Tonelage");
    attributes_.invoice = setting("tge:PafFACTURA", "Numero de Factura", "Factura");
  }

  // The vehicle record of the header, for the load limit and the
  // distributor's name; cleared when there is none.
  void readVehicle() {
    // Starting from an empty record keeps fields of the previous vehicle out of the lookup. The
    // key is the group plus the vehicle code in the header.
    b_.WAD = qb40::WADRecord{};
    b_.WAD.GRUPO = GLO::GRUPOVEHICULO.str();
    b_.WAD.CODIGO = b_.PAF.IDNAVEGACION.str();
    if (qb40::managers().WAD.tryFetch("WADLLAVE") != Level::Benign) qb40::managers().WAD.clearRecord();
  }

  // The pending mark, the number and the user, as the save stores them.
  // Without a number of the series nothing is written.
  Level settle(bool numbered) {
    qb40::PAFRecord& header = b_.PAF;
    // Done before the number is drawn, so that a drawn number replaces the distributor's
    // identifier and not the reverse.
    if (header.TRAMITE.str() == "4") header.PEDIDO = header.IDCONTRATANTE.str();
    header.USUARIO = clip(GLO::USUARIO.get().str());
    if (!numbered) return Level::Benign;
    GLO::PREFIJOCNS.set("PAF");
    const std::string answer = drom::OGENGCSS(clip(GLO::PREFIJOCNS.get().str()), "1", "");
    // A blank answer means the series gave no number. The flag lets WriteRecord tell this case
    // from other failures and name the prefix, and Notify stops the row from being written.
    if (trim(answer).empty()) {
      noSeries_ = true;
      return Level::Notify;
    }
    header.PEDIDO = requestNumber(answer);
    return Level::Benign;
  }

  // A count that cannot be read answers true. The cost is just a fresh key, while answering false
  // could let a duplicate through.
  bool keyInUse(const std::string& key) {
    db::TableManager& dummy = qb40::managers().WDUM;
    const std::string count = "SELECT COUNT(*) FROM PAF WHERE PAF.CNSPAF = " + drom::FNSQLFMT(key);
    if (!frame::runStatement(dummy, count) || dummy.next() != Level::Benign) return true;
    // The count arrives as text in the first column of the scratch record, so it is converted
    // before the comparison.
    return std::atoll(b_.WDUM.C1.str().c_str()) != 0;
  }

  // The header's items; a count that cannot be read counts as some.
  long long itemCount() {
    db::TableManager& dummy = qb40::managers().WDUM;
    const std::string count = "SELECT COUNT(*) FROM PAFD WHERE PAFD.CNSPAF = " + drom::FNSQLFMT(b_.PAF.CNSPAF.str());
    if (!frame::runStatement(dummy, count) || dummy.next() != Level::Benign) return 1;
    return std::atoll(b_.WDUM.C1.str().c_str());
  }

  // Describes one of the two employee codes for frame::enterCode and frame::pickCode: the control,
  // the list, and how to fill the key, look it up and copy the code back. Both codes share the FUN
  // buffer, so it holds one employee at a time.
  frame::CodedEntry employee(Lookup lookup) {
    const bool requester = lookup == kRequester;
    return {requester ? "?PAF:COD_PIDIO" : "?PAF:COD_ENTREGA", lookup,
            [this, requester] {
              b_.FUN.IDFUNCIONARIO = requester ? b_.PAF.COD_PIDIO.str() : b_.PAF.COD_ENTREGA.str();
            },
            [] { return qb40::managers().FUN.tryFetch("FUNLLAVE") == Level::Benign; },
            [this, requester] {
              if (requester) b_.PAF.COD_PIDIO = b_.FUN.IDFUNCIONARIO.str();
              else b_.PAF.COD_ENTREGA = b_.FUN.IDFUNCIONARIO.str();
            }};
  }

  // The employee's name beside the code: blank with a blank code.
  void composeName(Lookup lookup) {
    const bool requester = lookup == kRequester;
    const std::string code = clip(requester ? b_.PAF.COD_PIDIO.str() : b_.PAF.COD_ENTREGA.str());
    const std::string name = code.empty() ? std::string()
                                          : clip(b_.FUN.NOMBRE.str()) + " " + clip(b_.FUN.APELLIDO.str());
    if (requester) b_.PAF.NOM_PIDIO = name;
    else b_.PAF.NOM_ENTREGA = name;
  }

  // A refused code leaves the name as it was. The window is redrawn in both cases, because the
  // lookup may have changed the code as well.
  Level employeeEntered(Lookup lookup) {
    const Level level = frame::enterCode(*this, employee(lookup));
    if (level == Level::Benign) composeName(lookup);
    window().display();
    return level;
  }

  void employeePressed(Lookup lookup) {
    frame::pickCode(*this, employee(lookup));
    composeName(lookup);
    window().display();
  }

  Level vehiclePressed() {
    const std::string group = clip(GLO::GRUPOVEHICULO.str());
    // With no group there is nothing to list. AfterOpen hides the button in that case, and this
    // test covers the same condition here.
    if (group.empty()) return Level::Benign;
    qb40::PAFRecord& header = b_.PAF;
    // Loads the record of the vehicle group before the list opens; a group that is not found
    // leaves a cleared record and the list opens all the same.
    b_.PLT = qb40::PLTRecord{};
    b_.PLT.GRUPO = group;
    if (qb40::managers().PLT.tryFetch("PLTLLAVE") != Level::Benign) qb40::managers().PLT.clearRecord();
    {
      ui::WaitCursor busy;
      readVehicle();
      // Set again because readVehicle clears the whole record, key included, when the header's
      // vehicle is not found. The list is thus called with the group and the current code in
      // either case.
      b_.WAD.GRUPO = group;
      b_.WAD.CODIGO = header.IDNAVEGACION.str();
    }
    ui::threadState().GlobalRequest = ui::Request::Select;
    vorta::BRWWAD();
    // Cancelling returns before the header is touched, so the earlier vehicle and its details
    // stay, and the focus goes to the vehicle code.
    if (ui::threadState().GlobalResponse != ui::Response::Completed) {
      window().select("?PAF:IDNAVEGACION");
      return Level::Notify;
    }
    header.IDNAVEGACION = b_.WAD.CODIGO.str();
    const std::string code = clip(header.IDNAVEGACION.str());
    // Looks up one attribute of the chosen vehicle by its configured name. The six fields below
    // are all replaced together, so driver, distributor and invoice cannot be left over from the
    // previous vehicle.
    auto attribute = [&](const auto& name) { return drom::O_TRAEWAD(group, code, {}, {}, clip(name.str())); };
    // Several columns hold something other than their names suggest: IDMEDICO receives the invoice
    // and NOMMEDICO the place where freight is payable, as their prompts on the window say.
    header.NOMAFILIADO = attribute(attributes_.driverName);
    header.IDAFILIADO = attribute(attributes_.driver);
    header.IDCONTRATANTE = attribute(attributes_.distributor);
    header.IDHABITACION = attribute(attributes_.plate);
    header.NOMMEDICO = attribute(attributes_.freight);
    header.IDMEDICO = attribute(attributes_.invoice);
    // Reads the record of the vehicle now in the header, so the load limit and distributor name on
    // the window match the new code.
    readVehicle();
    window().display();
    return Level::Benign;
  }

  qb40::Buffers& b_ = qb40::buffers();
  VehicleAttributes attributes_;
  bool openedPending_ = false;
  // Set by settle inside the posting and read by WriteRecord after it; it is reset before each
  // save.
  bool noSeries_ = false;
};

// The window binds PAF and WAD, the two records its controls display. The form refers to the
// window, so the window is declared first and is destroyed last.
void runFrmPAFVec() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    ui::Window window(kWindow, ui::Bindings().record(access.PAF).record(access.WAD));
    FrmPAFVecWindow form(window);
    form.Run();
  });
}

// Registers the function that FrmPAFVec also calls, so both ways in open the form through
// frame::runProcedure.
const frame::Export kFrmPAFVec{frame::ProcedureName("FrmPAFVec"), &runFrmPAFVec, kTitle, "Solicitudes de Salida",
                               "PAF"};

}  // namespace

void FrmPAFVec() { runFrmPAFVec(); }

}  // namespace velt1::requests
