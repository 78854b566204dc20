/*
 * Runs the window that adds, changes, views or deletes one item of an exit request, working on the
 * shared record buffers, where the request's header must already be loaded. On insert the record
 * is primed from the header, numbered once the tables are open, and numbered again at saving if
 * that number has gone. After opening, settings, article and dispatch transaction are read before
 * the controls that depend on them are shown. The coded entries (unit, article, agreement,
 * concept) share one cycle: fill the key columns, fetch the row, copy the chosen code back to the
 * item. OK passes through the price and repetition checks before the framework's own handling
 * writes the record.
 */
#include "requests/FrmPAFD.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/coded_entry.h"
#include "frame/exports.h"
#include "frame/library.h"
#include "frame/posting.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/error_class.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"
#include "pricing/SlcARTRLP1.h"
#include "requests/request_globals.h"
#include "requests/request_keys.h"
#include "transactions/classifiers.h"

namespace velt1::requests {
namespace {

using Kind = ui::ControlKind;
using transactions::ClassifierControls;
using transactions::ClassifierFields;
using transactions::ClassifierLayout;

// Parent names used by the control table below; each must match the name of a tab or group
// declared there, because controls are tied to their container by this text alone.
constexpr std::string_view kG = "?Tab:1";
constexpr std::string_view kR = "?Tab:2";
constexpr std::string_view kAgreementGroup = "?Convenio";

// One classifier row of the tab "Referencias": prompt, entry, button and
// description.
#define VELT1_CLASSIFIER_ROW(COLUMN, PROMPT, TIP, BUTTON, DESCRIPTION)                           \
  {.kind = Kind::Prompt, .name = "?PAFD:" COLUMN ":Prompt", .text = PROMPT, .parent = kR},       \
      {.kind = Kind::Entry, .use = "PAFD:" COLUMN, .picture = "@s20", .tip = TIP, .parent = kR}, \
      {.kind = Kind::Button, .name = BUTTON, .text = "...", .parent = kR},                       \
      {.kind = Kind::String, .name = "?" DESCRIPTION, .use = DESCRIPTION, .picture = "@s25", .parent = kR}

// Controls without a name are addressed elsewhere as "?" plus their use, so the entry with use
// "PAFD:ITEM_P" is "?PAFD:ITEM_P". Renaming a control or its column means changing the same text
// in SecureControls, the history list, itemClassifiers, TakeAccepted and MostrarConvenio, since
// the compiler cannot check these strings.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "Para la &Solicitud:", .parent = kG},
    {.kind = Kind::Entry, .use = "PAF:PEDIDO", .picture = "@s16", .flags = ui::kReadOnly, .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ITEM_P:Prompt", .text = "&Item:", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:ITEM_P", .picture = "@s4", .parent = kG},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:PRECIO:Prompt", .text = "Precio :", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:PRECIO", .picture = "@n13.2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:UNDCIAL:Prompt", .text = "UND despacho", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:UNDCIAL", .picture = "@s4", .tip = "UNIDAD DE despacho", .parent = kG},
    {.kind = Kind::Button, .name = "?CallLookup:4", .text = "...", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ARTICULO:Prompt", .text = "&Articulo:", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:ARTICULO", .picture = "@s16", .tip = "Código del Articulo", .parent = kG},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "...", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_SOLICITA:Prompt", .text = "&Cantidad Solicitada:", .parent = kG},
    {.kind = Kind::Entry,
     .use = "PAFD:Q_P_SOLICITA",
     .picture = "@n12.2",
     .tip = "Cantidad Solicitada en el Pedido",
     .parent = kG},
    {.kind = Kind::String, .use = "PAFD:LISTAPRECIOS", .picture = "@s20", .parent = kG},
    {.kind = Kind::Group, .name = "?Convenio", .text = "Convenio", .parent = kG},
    {.kind = Kind::Check,
     .text = "Aplica Convenio",
     .use = "PAFD:MNJ_CONVENIO",
     .tip = "Maneja Convenio para Factura,Cargar,Ambos,No Aplica",
     .choices = "F|N",
     .parent = kAgreementGroup},
    {.kind = Kind::Prompt, .name = "?PAFD:CONVENIO:Prompt", .text = "Convenio :", .parent = kAgreementGroup},
    {.kind = Kind::Entry,
     .use = "PAFD:CONVENIO",
     .picture = "@s20",
     .tip = "Convenio de Facturación",
     .parent = kAgreementGroup},
    {.kind = Kind::Button, .name = "?CallLookup:2", .text = "...", .parent = kAgreementGroup},
    {.kind = Kind::Prompt, .name = "?PAFD:CPTCONVENIO:Prompt", .text = "Concepto :", .parent = kAgreementGroup},
    {.kind = Kind::Entry,
     .use = "PAFD:CPTCONVENIO",
     .picture = "@s30",
     .tip = "Concepto del Convenio",
     .parent = kAgreementGroup},
    {.kind = Kind::Button, .name = "?CallLookup:3", .text = "...", .parent = kAgreementGroup},
    {.kind = Kind::Sheet, .name = "?Sheet2"},
    {.kind = Kind::Tab, .name = "?Tab:2", .text = "Referencias", .parent = "?Sheet2"},
    VELT1_CLASSIFIER_ROW("CCOSTO", "CCosto :", "Centro de Costo", "?Button13", "LOC:DSCCCOSTO"),
    VELT1_CLASSIFIER_ROW("PROYECTO", "Proyecto:", "Proyecto al que entra el Articulo", "?Button7", "LOC:DSCPROYECTO"),
    VELT1_CLASSIFIER_ROW("UBICACION", "Ubicación :", "Ubicación Geográfica", "?Button4", "LOC:DSCUBICACION"),
    VELT1_CLASSIFIER_ROW("AREA", "Area :", "Area", "?Button5", "LOC:DSCAREA"),
    VELT1_CLASSIFIER_ROW("DPTO", "Depto :", "Departamento", "?Button8", "LOC:DSCDPTO"),
    VELT1_CLASSIFIER_ROW("SUCURSAL", "Sucursal :", "Sucursal", "?Button12", "LOC:DSCSUCURSAL"),
    VELT1_CLASSIFIER_ROW("SECCION", "Seccion :", "Seccion", "?Button11", "LOC:DSCSECCION"),
    VELT1_CLASSIFIER_ROW("GRUPO", "Grupo :", "Departamento", "?Button9", "LOC:DSCGRUPO"),
    VELT1_CLASSIFIER_ROW("SUBGRUPO", "SubGrupo :", "Departamento", "?Button10", "LOC:DSCSUBGRUPO"),
    {.kind = Kind::Button, .name = "?OK", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
#undef VELT1_CLASSIFIER_ROW

constexpr ui::WindowDef kWindow{.title = "Registro Items de Salidas", .controls = kControls};

// The values are one-based positions in the procedures list set by the constructor: kUnits = 1 is
// tova1::BRWUNC and kConcepts = 4 is tova2::SLCCPTVCNV. Reordering either side alone would open
// the wrong list for a code.
enum Lookup : unsigned short { kUnits = 1, kItems = 2, kAgreements = 3, kConcepts = 4 };

constexpr std::string_view kNoPrice = "Item sin precio ";
constexpr std::string_view kRepeated = "Articulo ya Registrado ";
constexpr std::string_view kCheckCaption = "Revise";

// The item's classifier columns and controls, in the order of
// kDimensionCodes; an item has no third party.
ClassifierLayout itemClassifiers(qb40::PAFDRecord& item) {
  // Stores the address of the column, not its value, so the classifier code reads and writes the
  // item record directly and the record must outlive the layout.
  auto row = [](Text<20>& column, std::string_view entry, std::string_view prompt, std::string_view button,
                std::string_view description) {
    return ClassifierControls{
        .column = &column, .entry = entry, .prompt = prompt, .button = button, .description = description};
  };
  // The rows follow a different order from the tab, which starts with CCOSTO, so each row has to
  // pair its own column, entry, button and description: CCOSTO goes with "?Button13", UBICACION
  // with "?Button4".
  return ClassifierLayout{
      .sheet = "?Sheet2",
      .dimensions = {row(item.UBICACION, "?PAFD:UBICACION", "?PAFD:UBICACION:Prompt", "?Button4", "LOC:DSCUBICACION"),
                     row(item.AREA, "?PAFD:AREA", "?PAFD:AREA:Prompt", "?Button5", "LOC:DSCAREA"),
                     row(item.CCOSTO, "?PAFD:CCOSTO", "?PAFD:CCOSTO:Prompt", "?Button13", "LOC:DSCCCOSTO"),
                     row(item.DPTO, "?PAFD:DPTO", "?PAFD:DPTO:Prompt", "?Button8", "LOC:DSCDPTO"),
                     row(item.GRUPO, "?PAFD:GRUPO", "?PAFD:GRUPO:Prompt", "?Button9", "LOC:DSCGRUPO"),
                     row(item.SUBGRUPO, "?PAFD:SUBGRUPO", "?PAFD:SUBGRUPO:Prompt", "?Button10", "LOC:DSCSUBGRUPO"),
                     row(item.PROYECTO, "?PAFD:PROYECTO", "?PAFD:PROYECTO:Prompt", "?Button7", "LOC:DSCPROYECTO"),
                     row(item.SECCION, "?PAFD:SECCION", "?PAFD:SECCION:Prompt", "?Button11", "LOC:DSCSECCION"),
                     row(item.SUCURSAL, "?PAFD:SUCURSAL", "?PAFD:SUCURSAL:Prompt", "?Button12", "LOC:DSCSUCURSAL")},
  };
}

// Read from the globals at each call, so every key and query built below uses the current company
// and warehouse.
std::string company() { return clip(GLO::CIAUSR.get().str()); }
std::string warehouse() { return clip(GLO::BODEGA.get().str()); }

// The item form. It keeps no copy of the item: the columns live in the shared PAFD buffer, and the
// members hold only settings read at opening and the list code for the article lookup.
class FrmPAFDWindow : public frame::ProcedureWindow<ui::UpdateForm> {
 public:
  // The window and the classifier fields are owned by the caller and must outlive the form, which
  // keeps a reference to the latter.
  FrmPAFDWindow(ui::Window& window, ClassifierFields& classifiers)
      : ProcedureWindow("FrmPAFD", window, qb40::managers().PAFD), classifiers_(classifiers) {
    SecureControls(
        {"?PAFD:ITEM_P",   "?PAFD:UNDCIAL", "?CallLookup:4",     "?PAFD:ARTICULO", "?CallLookup", "?PAFD:Q_P_SOLICITA",
         "?PAFD:CONVENIO", "?CallLookup:2", "?PAFD:CPTCONVENIO", "?CallLookup:3",  "?OK",         "?Cancel",
         "?Help",          "?PAFD:CCOSTO",  "?Button13",         "?PAFD:PROYECTO", "?Button7",    "?PAFD:UBICACION",
         "?Button4",       "?PAFD:AREA",    "?Button5",          "?PAFD:DPTO",     "?Button8",    "?PAFD:SUCURSAL",
         "?Button12",      "?PAFD:SECCION", "?Button11",         "?PAFD:GRUPO",    "?Button9",    "?PAFD:SUBGRUPO",
         "?Button10"});
    // Each column is registered under its control name, built as "?PAFD:" plus the column, so
    // "UNDCIAL" becomes "?PAFD:UNDCIAL".
    for (const char* column : {"ITEM_P", "PRECIO", "UNDCIAL", "ARTICULO", "Q_P_SOLICITA", "LISTAPRECIOS",
                               "MNJ_CONVENIO", "CONVENIO", "CPTCONVENIO", "CCOSTO", "PROYECTO", "UBICACION", "AREA",
                               "DPTO", "SUCURSAL", "SECCION", "GRUPO", "SUBGRUPO"}) {
      AddHistoryField(std::string("?PAFD:") + column, column);
    }
    // The order must follow Lookup. The second entry is a lambda because the price list takes an
    // argument: it reads listCode_ when it is opened, not now, so computeListCode has to run
    // before any article lookup.
    procedures = {&tova1::BRWUNC, [this] { pricing::SlcARTRLP1(listCode_); }, &tova2::SLCCNV, &tova2::SLCCPTVCNV};
  }

  // A new item of the request; its number is drawn once the tables are
  // open (BeforeOpen).
  void PrimeFields() override {
    UpdateForm::PrimeFields();
    // Clearing wipes the whole PAFD buffer, so it has to come before the assignments below.
    qb40::managers().PAFD.clearRecord();
    qb40::PAFDRecord& item = b_.PAFD;
    const qb40::PAFRecord& header = b_.PAF;
    item.CNSPAF = header.CNSPAF.str();
    item.BODEGAENTREGA = GLO::BODEGA.get().str();
    item.MNJ_CONVENIO = "N";
    // A request under an agreement ("F") hands its agreement and concept down to the new item;
    // otherwise the item starts with "N" and both codes blank.
    if (clip(header.IND_CONVENIO.str()) == "F") {
      item.MNJ_CONVENIO = "F";
      item.CONVENIO = header.CONVENIO.str();
      item.CPTCONVENIO = header.CPTCONVENIO.str();
    }
    const std::string unit = frame::textVariable("Vemur:Unidad", "unidad del ordenes de compras", "");
    // Four code points is what the entry's "@s4" picture shows. A blank setting leaves the column
    // cleared.
    if (!clip(unit).empty()) item.UNDCIAL = cutCodePoints(unit, 4);
  }

  Level TakeAccepted() override {
    // OK comes first so that a refused item goes no further. When viewing or deleting, the checks
    // are skipped and OK falls through to the base handler at the end.
    if (fieldIs("?OK") && request != ui::Request::View && request != ui::Request::Delete) {
      if (okChecks() != Level::Benign) return Level::Notify;
      return ProcedureWindow::TakeAccepted();
    }
    // An empty result means the event did not belong to a classifier control; otherwise its level
    // ends the handling here.
    if (const auto handled = classifiers_.accepted()) return *handled;
    if (fieldIs("?PAFD:UNDCIAL")) return unitEntered();
    // Button handlers return nothing, so after the pick the event still reaches the base class.
    // The typed entries return their own level instead and stop there.
    if (fieldIs("?CallLookup:4")) unitPressed();
    if (fieldIs("?PAFD:ARTICULO")) return itemEntered();
    if (fieldIs("?CallLookup")) itemPressed();
    if (fieldIs("?PAFD:MNJ_CONVENIO")) MostrarConvenio();
    if (fieldIs("?PAFD:CONVENIO")) return codeEntered(kAgreements);
    // While completing() holds, the concept is not looked up at this point and the event goes on
    // to the base handler.
    if (fieldIs("?PAFD:CPTCONVENIO") && !completing()) return codeEntered(kConcepts);
    if (fieldIs("?CallLookup:2")) lookupPressed(kAgreements);
    if (fieldIs("?CallLookup:3")) lookupPressed(kConcepts);
    return ProcedureWindow::TakeAccepted();
  }

  // The item is written in a posting its caller's refresh joins.
  Level WriteRecord() override {
    // The base write runs inside the posting as a callback, and its level is handed to
    // frame::post; the kind of operation is derived from the form's request.
    return frame::post(primary().table(), frame::operationOf(request), {"PAFD"},
                       [this] { return ProcedureWindow::WriteRecord(); });
  }

  // The number is settled before anything else, and a refusal stops the insert. BeforeUpdate is
  // then called directly because a new item needs its Q_P_APROB_P computed just as a changed one
  // does.
  Level BeforeInsert() override {
    if (renumberWhenTaken() != Level::Benign) return Level::Notify;
    return BeforeUpdate();
  }
  // What is left to deliver: the part already delivered goes out once.
  Level BeforeUpdate() override {
    qb40::PAFDRecord& item = b_.PAFD;
    // Held at zero or above: with Q_P_SOLICITA 10 and Q_P_APROB_T 4 the result is 6, while with
    // Q_P_APROB_T 12 the difference of -2 becomes 0.
    item.Q_P_APROB_P = std::max(0.0, item.Q_P_SOLICITA - item.Q_P_APROB_T);
    return Level::Benign;
  }

 protected:
  // Covers the tables that the fetches and statements of this form go through, including WDUM,
  // which serves the query for repeated articles. A new lookup needs its table added here.
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (const char* prefix : {"ART", "PAF", "RLP", "UNC", "VGSD", "VSS", "VSV", "WDUM", "PAFD"}) OpenRelated(prefix);
    for (db::TableManager* table : {&access.SAI, &access.TRA, &access.TRR, &access.DTR, &access.DTS, &access.DTX,
                                    &access.TRC, &access.DTUP, &access.CNV, &access.CPTV, &access.UNI}) {
      OpenTable(*table);
    }
  }

  // A new item's number; a failed read or a request that is full leaves
  // the form unopened.
  Level BeforeOpen() override {
    // Only an insert draws a number; the other requests keep the one stored in the record.
    if (request != ui::Request::Insert) return Level::Benign;
    const auto numbers = requestItemNumbers(b_.PAF.CNSPAF.str());
    if (!numbers) return Level::Fatal;
    const auto next = nextPlainItem(*numbers);
    if (!next) {
      refuseTooManyItems();
      return Level::Fatal;
    }
    b_.PAFD.ITEM_P = *next;
    return Level::Benign;
  }

  // The order matters: both settings must be read before MostrarConvenio tests them, and the
  // dispatch transaction must be in the TRA buffer before the classifiers load from it. The window
  // is displayed last, once the buffers are filled.
  Level AfterOpen() override {
    // Only the value 1 turns the agreement check on; the default "0" leaves it hidden.
    agreements_ = frame::numericVariable("PAFD:MNJ_Convenio", "Manejo de Suministros por Convenio", "0") == 1;
    alwaysAgreement_ =
        cutCodePoints(frame::textVariable("PAFD:SIEM_Convenio", "Manejo de Suministros por Convenio", "N"), 5);
    readArticle();
    readDispatchTransaction();
    MostrarConvenio();
    classifiers_.CargarDimensionesTransaccion();
    window().setStatus(statusText());
    window().display();
    return Level::Benign;
  }

 private:
  // Deleting falls in the default case and shows an empty status.
  std::string_view statusText() const {
    switch (request) {
      case ui::Request::Insert:
        return "Adicionando Item de Salida";
      case ui::Request::Change:
        return "Cambiando Item de Salida";
      case ui::Request::View:
        return "View Record";
      default:
        return "";
    }
  }

  // Loads the article and then its unit, in that order because the UNI key takes UND from the ART
  // row just read. A failed fetch clears the buffer, so the description and unit of a previously
  // read article do not stay on show.
  void readArticle() {
    qb40::Managers& access = qb40::managers();
    b_.ART.COMPANIA = company();
    b_.ART.BODEGA = warehouse();
    b_.ART.ARTICULO = b_.PAFD.ARTICULO.str();
    if (access.ART.tryFetch("ARTLLAVE") != Level::Benign) access.ART.clearRecord();
    b_.UNI.COMPANIA = company();
    b_.UNI.BODEGA = warehouse();
    b_.UNI.UND = b_.ART.UND.str();
    if (access.UNI.tryFetch("UNILLAVE") != Level::Benign) access.UNI.clearRecord();
    GLO::UND = b_.ART.UND.str();
  }

  // The TRA buffer: the dispatch transaction of the warehouse's request
  // parameters, whose classifiers the item carries.
  void readDispatchTransaction() {
    // Goes from the warehouse to its VSS row and from there to the transaction named in
    // TRANSDESPACHO. If there is no VSS row, the cleared buffer makes that code blank.
    qb40::Managers& access = qb40::managers();
    b_.VSS.BODEGA = warehouse();
    if (access.VSS.tryFetch("VSSLLAVE") != Level::Benign) access.VSS.clearRecord();
    b_.TRA.COMPANIA = company();
    b_.TRA.TRANS = b_.VSS.TRANSDESPACHO.str();
    if (access.TRA.tryFetch("TRALLAVE") != Level::Benign) {
      // When the transaction is not found, its other columns are blanked but the code is put back,
      // so the TRA buffer still tells which transaction was asked for.
      const std::string trans = b_.VSS.TRANSDESPACHO.str();
      access.TRA.clearRecord();
      b_.TRA.TRANS = trans;
    }
  }

  // Sets the agreement controls from the settings and from the item's MNJ_CONVENIO. It starts by
  // hiding everything and lifting the required marks, then adds back what applies, so it can be
  // run again whenever the check changes. With the setting off but "F" inherited from the request,
  // the check stays hidden while the agreement and concept are shown and required.
  void MostrarConvenio() {
    ui::Window& w = window();
    static constexpr const char* kAgreementControls[] = {"?PAFD:CONVENIO:Prompt", "?PAFD:CONVENIO",
                                                         "?CallLookup:2",         "?PAFD:CPTCONVENIO:Prompt",
                                                         "?PAFD:CPTCONVENIO",     "?CallLookup:3"};
    w.hide("?PAFD:MNJ_CONVENIO");
    for (const char* control : kAgreementControls) w.hide(control);
    w.setRequired("?PAFD:CONVENIO", false);
    w.setRequired("?PAFD:CPTCONVENIO", false);
    w.enable("?PAFD:MNJ_CONVENIO");
    if (agreements_) {
      w.unhide("?PAFD:MNJ_CONVENIO");
      // With "S" the item is forced to "F" in the record itself and the check is locked. This has
      // to precede the test of MNJ_CONVENIO below, so that the agreement entries appear in the
      // same pass.
      if (clip(alwaysAgreement_) == "S") {
        b_.PAFD.MNJ_CONVENIO = "F";
        w.disable("?PAFD:MNJ_CONVENIO");
      }
    }
    if (clip(b_.PAFD.MNJ_CONVENIO.str()) == "F") {
      for (const char* control : kAgreementControls) w.unhide(control);
      w.setRequired("?PAFD:CONVENIO", true);
      w.setRequired("?PAFD:CPTCONVENIO", true);
      qb40::Managers& access = qb40::managers();
      b_.CNV.CONVENIO = b_.PAFD.CONVENIO.str();
      if (access.CNV.tryFetch("CNVLLAVE") != Level::Benign) access.CNV.clearRecord();
      // A concept is identified together with its agreement, so both columns must be set before
      // the fetch.
      b_.CPTV.CONCEPTO = b_.PAFD.CPTCONVENIO.str();
      b_.CPTV.CONVENIO = b_.PAFD.CONVENIO.str();
      if (access.CPTV.tryFetch("CPTVLLAVE") != Level::Benign) access.CPTV.clearRecord();
    }
    w.display();
  }

  // The price list of the agreement's third party ("Ter:ListaPrecio"),
  // which restricts the item price list; empty without an agreement.
  void computeListCode() {
    // Emptied first so that the list of an earlier agreement does not linger. The code is then
    // found in two steps: the agreement's CNV row gives IDTERCERO, and that value is the CLAVE of
    // the VGSD variable. If the variable is not found, the cleared row leaves the code empty.
    listCode_.clear();
    const std::string agreement = clip(b_.PAFD.CONVENIO.str());
    if (agreement.empty()) return;
    qb40::Managers& access = qb40::managers();
    b_.CNV.CONVENIO = agreement;
    if (access.CNV.tryFetch("CNVLLAVE") != Level::Benign) access.CNV.clearRecord();
    b_.VGSD.TEMA = "Tercero";
    b_.VGSD.CLAVE = b_.CNV.IDTERCERO.str();
    b_.VGSD.IDVARIABLE = "Ter:ListaPrecio";
    if (access.VGSD.tryFetch("VGSDLLAVE") != Level::Benign) access.VGSD.clearRecord();
    listCode_ = clip(b_.VGSD.VALOR.str());
  }

  // The price of the article's first price line, in list order, for the
  // user's company and warehouse; an article without one keeps its price.
  void TraerPrecioLista() {
    // Run through the RLP manager so that the row read lands in the RLP buffer, from which price
    // and list name are copied together. Only the first row is read: with lines in lists "A" and
    // "B", the ordering makes "A" supply the price.
    db::TableManager& lines = qb40::managers().RLP;
    const std::string statement = "SELECT * FROM RLP  WHERE  RLP.COMPANIA = " + drom::FNSQLFMT(company()) + " AND " +
                                  " RLP.BODEGA   = " + drom::FNSQLFMT(warehouse()) + " AND " +
                                  " RLP.CODIGO_USO  = " + drom::FNSQLFMT("Articulo") + " AND " +
                                  " RLP.CODIGO_ITEM = " + drom::FNSQLFMT(b_.PAFD.ARTICULO.str()) +
                                  " ORDER BY RLP.LISTA_PRECIOS, RLP.CNSRLP";
    if (frame::runStatement(lines, statement) && lines.next() == Level::Benign) {
      b_.PAFD.PRECIO = b_.RLP.PRECIO;
      b_.PAFD.LISTAPRECIOS = b_.RLP.LISTA_PRECIOS.str();
    }
    window().display();
  }

  // Steps of OK before the entries are checked again: the warning of an
  // item without price and the refusal of an article already requested.
  Level okChecks() {
    // Only a warning: after the message the remaining check still runs and the item can be saved.
    // A price of zero or below counts as missing.
    if (PrecioRequeridoFlag.load() != 0 && b_.PAFD.PRECIO <= 0) {
      ui::message(kNoPrice, kCheckCaption, ui::Icon::Exclamation);
    }
    // The query is made before DuplicadoFlag is consulted; the flag decides only whether a
    // repetition is refused.
    const bool repeated = articleRepeated();
    if (DuplicadoFlag.load() != 0 && repeated) {
      ui::message(kRepeated, kCheckCaption, ui::Icon::Exclamation);
      window().select("?OK");
      // Notify makes TakeAccepted return before the base class handles OK, so the form stays open
      // with the item unsaved.
      return Level::Notify;
    }
    return Level::Benign;
  }

  // Another item of the request with the same article; a query that fails
  // counts as one, after its stop message.
  bool articleRepeated() {
    // WDUM takes the result so that the PAFD buffer, which holds the item being edited, is not
    // overwritten. The item's own number is excluded: changing item 3 does not find item 3 itself,
    // but finds item 5 if it has the same article.
    db::TableManager& dummy = qb40::managers().WDUM;
    const std::string statement = "SELECT * FROM PAFD WHERE PAFD.CNSPAF = " + drom::FNSQLFMT(b_.PAF.CNSPAF.str()) +
                                  " AND PAFD.ARTICULO = " + drom::FNSQLFMT(b_.PAFD.ARTICULO.str()) +
                                  " AND PAFD.ITEM_P <> " + drom::FNSQLFMT(b_.PAFD.ITEM_P.str());
    if (!frame::runStatement(dummy, statement, frame::StatementStop::FileErrorOnly)) return true;
    return dummy.next() == Level::Benign;
  }

  // A number another user took since the form opened: the next free one.
  Level renumberWhenTaken() {
    // The numbers are read again at saving because other users may have added items while the form
    // was open. If this form drew 4 and 4 now exists, the next number is worked out from the fresh
    // list; if 4 is still unused it is kept. A failed read or a full request returns Notify and
    // stops the insert.
    const auto numbers = requestItemNumbers(b_.PAFD.CNSPAF.str());
    if (!numbers) return Level::Notify;
    const std::string mine = trim(b_.PAFD.ITEM_P.str());
    // Both sides are trimmed, so padding in the stored column cannot hide a match.
    const bool taken =
        std::any_of(numbers->begin(), numbers->end(), [&mine](const std::string& n) { return trim(n) == mine; });
    if (!taken) return Level::Benign;
    const auto next = nextPlainItem(*numbers);
    if (!next) {
      refuseTooManyItems();
      return Level::Notify;
    }
    b_.PAFD.ITEM_P = *next;
    return Level::Benign;
  }

  // Copies the typed codes into the key columns of the lookup's table. It must run before found,
  // which fetches with whatever those columns hold.
  void prepareKey(Lookup lookup) {
    qb40::PAFDRecord& item = b_.PAFD;
    switch (lookup) {
      case kUnits:
        b_.UNC.COMPANIA = company();
        b_.UNC.BODEGA = warehouse();
        // The unit key includes the article's own unit, so the ART buffer must still hold the
        // item's article when a dispatch unit is looked up.
        b_.UNC.UND = b_.ART.UND.str();
        b_.UNC.UNDCIAL = item.UNDCIAL.str();
        break;
      case kItems:
        b_.ART.COMPANIA = company();
        b_.ART.BODEGA = warehouse();
        b_.ART.ARTICULO = item.ARTICULO.str();
        break;
      case kAgreements:
        b_.CNV.CONVENIO = item.CONVENIO.str();
        break;
      case kConcepts:
        b_.CPTV.CONCEPTO = item.CPTCONVENIO.str();
        b_.CPTV.CONVENIO = item.CONVENIO.str();
        break;
    }
  }
  // Fetches by the key that prepareKey set. On failure the buffer is cleared, key columns
  // included, so prepareKey has to run again before another attempt.
  bool found(Lookup lookup) {
    qb40::Managers& access = qb40::managers();
    db::TableManager* table = nullptr;
    std::string_view key;
    switch (lookup) {
      case kUnits:
        table = &access.UNC, key = "UNCLLAVE";
        break;
      case kItems:
        table = &access.ART, key = "ARTLLAVE";
        break;
      case kAgreements:
        table = &access.CNV, key = "CNVLLAVE";
        break;
      case kConcepts:
        table = &access.CPTV, key = "CPTVLLAVE";
        break;
    }
    if (table->tryFetch(key) == Level::Benign) return true;
    table->clearRecord();
    return false;
  }
  // The reverse of prepareKey: takes the code from the looked-up row to the item. Only the code is
  // copied; the price of an article is fetched separately by TraerPrecioLista.
  void takeChosen(Lookup lookup) {
    qb40::PAFDRecord& item = b_.PAFD;
    switch (lookup) {
      case kUnits:
        item.UNDCIAL = b_.UNC.UNDCIAL.str();
        break;
      case kItems:
        item.ARTICULO = b_.ART.ARTICULO.str();
        break;
      case kAgreements:
        item.CONVENIO = b_.CNV.CONVENIO.str();
        break;
      case kConcepts:
        item.CPTCONVENIO = b_.CPTV.CONCEPTO.str();
        break;
    }
  }
  static std::string_view entryOf(Lookup lookup) {
    switch (lookup) {
      case kUnits:
        return "?PAFD:UNDCIAL";
      case kItems:
        return "?PAFD:ARTICULO";
      case kAgreements:
        return "?PAFD:CONVENIO";
      case kConcepts:
        return "?PAFD:CPTCONVENIO";
    }
    // Reached only with a value outside the four enumerators.
    return {};
  }
  // Bundles what the shared entry routines need: the control, the number of the list procedure and
  // the three steps as callbacks. The lookup is captured by value, but the callbacks also hold
  // this, so they must not outlive the form.
  frame::CodedEntry coded(Lookup lookup) {
    return {entryOf(lookup), lookup, [this, lookup] { prepareKey(lookup); }, [this, lookup] { return found(lookup); },
            [this, lookup] { takeChosen(lookup); }};
  }

  // Reset runs whether or not the code was accepted, so the window is refreshed in both cases. Any
  // level other than Benign is reported as Notify.
  Level codeEntered(Lookup lookup) {
    const Level level = frame::enterCode(*this, coded(lookup));
    Reset();
    return level == Level::Benign ? Level::Benign : Level::Notify;
  }
  // The key is filled before the list opens, from what the item holds at that moment. For concepts
  // this includes the agreement, which should therefore be chosen first.
  void lookupPressed(Lookup lookup) {
    prepareKey(lookup);
    frame::pickCode(*this, coded(lookup));
    Reset(true);
  }

  Level unitEntered() {
    // The global is set again before each unit lookup, because the article, and with it the unit,
    // may have changed since the form opened.
    GLO::UND = b_.ART.UND.str();
    return codeEntered(kUnits);
  }
  void unitPressed() {
    GLO::UND = b_.ART.UND.str();
    lookupPressed(kUnits);
  }

  Level itemEntered() {
    // Must precede enterCode, whose coded entry refers to the price list procedure that takes
    // listCode_. The agreement may have been edited since the last lookup, so the code is worked
    // out each time.
    computeListCode();
    if (frame::enterCode(*this, coded(kItems)) != Level::Benign) {
      Reset();
      return Level::Notify;
    }
    // Reached only when the article was accepted; a refused one leaves price and list name
    // untouched.
    TraerPrecioLista();
    Reset();
    return Level::Benign;
  }
  void itemPressed() {
    computeListCode();
    prepareKey(kItems);
    frame::pickCode(*this, coded(kItems));
    // Runs whatever the outcome of the pick, so after a pick without a choice the price is read
    // again for the article already in the item.
    TraerPrecioLista();
    Reset(true);
  }

  // The buffers are shared with the caller and with the table managers: a fetch on any of these
  // tables replaces the row that other methods read through this reference.
  qb40::Buffers& b_ = qb40::buffers();
  ClassifierFields& classifiers_;
  // Set in AfterOpen from the system variables and read by MostrarConvenio; until then the
  // agreement check counts as off.
  bool agreements_ = false;
  std::string alwaysAgreement_;
  // Written by computeListCode and read by the price list procedure; empty means that no list was
  // found or the item has no agreement.
  std::string listCode_;
};

// The objects are declared in order of dependence: the window uses the bindings, and the form uses
// the window and the classifiers. They are destroyed in reverse, so nothing the form refers to
// goes away before it. The classifiers must be bound before the window is built and attached
// before Run.
void runFrmPAFD() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    ClassifierFields classifiers(itemClassifiers(qb40::buffers().PAFD));
    ui::Bindings bindings;
    // PAF and ART are bound besides the item because the window also shows PAF:PEDIDO and
    // ART:DESCRIPCION.
    bindings.record(access.PAFD).record(access.PAF).record(access.ART);
    classifiers.bindDescriptions(bindings);
    ui::Window window(kWindow, bindings);
    FrmPAFDWindow form(window, classifiers);
    classifiers.attach(form);
    form.Run();
  });
}

// Names the same function that FrmPAFD calls, so starting the form by name or by direct call runs
// the same setup.
const frame::Export kFrmPAFD{frame::ProcedureName("FrmPAFD"), &runFrmPAFD, "Registro Items de Salidas",
                             "Solicitudes de Salida", "PAFD"};

}  // namespace

void FrmPAFD() { runFrmPAFD(); }

}  // namespace velt1::requests
