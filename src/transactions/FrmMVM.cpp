/*
 * Edits one movement line in the shared MVM buffer, under the header left in MVI. The transaction
 * type decides which of quantity, commercial unit and costs the user enters, the item decides
 * whether a batch is needed, and ClassifierFields handles the references tab and the third party.
 * The quantity on the screen counts commercial units, while the line stores warehouse units.
 * Opening the form therefore divides by the factor, and okPressed multiplies by it before the base
 * class takes OK. Lookups go through coded(), and their rows stay in the buffers, where later
 * steps read the factor, the cost type and the batch flag.
 */
#include "transactions/FrmMVM.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string>

#include "frame/coded_entry.h"
#include "frame/exports.h"
#include "frame/posting.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"
#include "transactions/classifiers.h"

namespace velt1::transactions {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kG = "?Tab:1";
constexpr std::string_view kR = "?Tab:2";
constexpr std::string_view kAgreementGroup = "?Convenio";

// One classifier row of the tab "Referencias": prompt, entry, button and
// description.
#define VELT1_CLASSIFIER_ROW(COLUMN, PROMPT, TIP, BUTTON)                                                 \
  {.kind = Kind::Prompt, .name = "?MVM:" COLUMN ":Prompt", .text = PROMPT, .parent = kR},                 \
      {.kind = Kind::Entry, .use = "MVM:" COLUMN, .picture = "@s20", .tip = TIP, .parent = kR},           \
      {.kind = Kind::Button, .name = BUTTON, .text = "...", .parent = kR},                                \
      {.kind = Kind::String, .name = "?LOC:DESC" COLUMN, .use = "LOC:DESC" COLUMN, .picture = "@s25", \
       .parent = kR}

// Names tie these rows to the code: the references rows build theirs from the column, so AREA
// gives "?MVM:AREA" and "LOC:DESCAREA", the names lineClassifiers repeats. The third party is
// written out because its description and button do not follow that pattern.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .name = "?MVM:TRANS:Prompt", .text = "Transacción :", .parent = kG},
    {.kind = Kind::String, .use = "MVM:TRANS", .picture = "@s2", .parent = kG},
    {.kind = Kind::String, .use = "TRA:DESCRIPCION", .picture = "@s40", .parent = kG},
    {.kind = Kind::String, .use = "TRA:TIPO", .picture = "@s2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?MVM:PRIORIDAD:Prompt", .text = "Prioridad :", .parent = kG},
    {.kind = Kind::String, .use = "MVM:PRIORIDAD", .picture = "@s2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?MVM:ARTICULO:Prompt", .text = "Articulo :", .parent = kG},
    {.kind = Kind::Entry, .use = "MVM:ARTICULO", .picture = "@s16", .tip = "Código del Articulo",
     .flags = ui::kRequired, .parent = kG},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "...", .parent = kG},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = kG},
    {.kind = Kind::String, .use = "ART:PRESENTACION", .picture = "@s40", .parent = kG},
    {.kind = Kind::Prompt, .name = "?MVM:LOTENROINTERNO:Prompt", .text = "Lote de Control :", .parent = kG},
    {.kind = Kind::Entry, .use = "MVM:LOTENROINTERNO", .picture = "@s40", .tip = "Lote", .parent = kG},
    {.kind = Kind::Button, .name = "?CallLookup:3", .text = "...", .parent = kG},
    {.kind = Kind::Prompt, .name = "?MVM:F_TRANS:Prompt", .text = "de Fecha :", .parent = kG},
    {.kind = Kind::String, .use = "MVM:F_TRANS", .picture = "@d6.", .parent = kG},
    {.kind = Kind::Prompt, .name = "?MVM:Q_MVMES:Prompt", .text = "Cantidad", .parent = kG},
    // The quantity is typed in the commercial unit; the line stores it in
    // warehouse units.
    {.kind = Kind::Entry, .name = "?MVM:Q_MVMES", .use = "LOC:CANTIDAD", .picture = "@n-15.2",
     .tip = "CANTIDAD RECIBIDA/SALIDA", .parent = kG},
    {.kind = Kind::String, .name = "?Costos", .text = "Costos", .parent = kG},
    {.kind = Kind::Prompt, .name = "?MVM:COSTO_TOTAL:Prompt", .text = "Total", .parent = kG},
    {.kind = Kind::Entry, .use = "MVM:COSTO_TOTAL", .picture = "@n-18.2", .tip = "COSTO TOTAL DE TRANSACCION",
     .parent = kG},
    // The batch's costs, copies of the line's, beside them.
    {.kind = Kind::Entry, .use = "MVM:COSTOTOTLOTE", .picture = "@n-18.2",
     .tip = "COSTO TOTAL DE TRANSACCION POR LOTE", .parent = kG},
    {.kind = Kind::Prompt, .name = "?MVM:COSTO:Prompt", .text = "Unitario", .parent = kG},
    {.kind = Kind::Entry, .use = "MVM:COSTO", .picture = "@n-18.6", .tip = "COSTO UNITARIO", .parent = kG},
    {.kind = Kind::Entry, .use = "MVM:COSTOLOTE", .picture = "@n-18.6", .tip = "COSTO UNITARIO LOTE",
     .parent = kG},
    {.kind = Kind::String, .name = "?Unidades", .text = "Unidades", .parent = kG},
    {.kind = Kind::Prompt, .name = "?MVM:UND:Prompt", .text = "Bodega", .parent = kG},
    {.kind = Kind::Entry, .use = "MVM:UND", .picture = "@s4", .tip = "unidad de bodega", .flags = ui::kReadOnly,
     .parent = kG},
    {.kind = Kind::Prompt, .name = "?MVM:UNDCIAL:Prompt", .text = "Comercial", .parent = kG},
    {.kind = Kind::Entry, .use = "MVM:UNDCIAL", .picture = "@s4", .tip = "UNIDAD DE RECIBO", .parent = kG},
    {.kind = Kind::Button, .name = "?CallLookup:6", .text = "...", .parent = kG},
    {.kind = Kind::String, .name = "?LOC:FACTOR", .use = "LOC:FACTOR", .picture = "@n-15.5", .parent = kG},
    {.kind = Kind::Prompt, .name = "?LOC:HORA:Prompt", .text = "Cronologia :", .parent = kG},
    {.kind = Kind::Spin, .name = "?LOC:HORA", .use = "LOC:HORA", .picture = "@t4", .parent = kG,
     .low = 1, .high = 8640000},
    // The chronology as stored, beside the time that edits it.
    {.kind = Kind::String, .use = "MVM:CRONOLOGIA", .picture = "@s8", .parent = kG},
    {.kind = Kind::Group, .name = "?Convenio", .text = "Convenio", .parent = kG},
    {.kind = Kind::Check, .text = "Aplica Convenio", .use = "MVM:MNJ_CONVENIO",
     .tip = "Maneja Convenio para Factura,Cargar,Ambos,No Aplica", .choices = "F|N", .parent = kAgreementGroup},
    {.kind = Kind::Prompt, .name = "?MVM:CONVENIO:Prompt", .text = "Convenio :", .parent = kAgreementGroup},
    {.kind = Kind::Entry, .use = "MVM:CONVENIO", .picture = "@s20", .tip = "Convenio de Facturación",
     .parent = kAgreementGroup},
    {.kind = Kind::Button, .name = "?CallLookup:2", .text = "...", .parent = kAgreementGroup},
    {.kind = Kind::Prompt, .name = "?MVM:CPTCONVENIO:Prompt", .text = "Concepto :", .parent = kAgreementGroup},
    {.kind = Kind::Entry, .use = "MVM:CPTCONVENIO", .picture = "@s30", .tip = "Concepto del Convenio",
     .parent = kAgreementGroup},
    {.kind = Kind::Button, .name = "?CallLookup:5", .text = "...", .parent = kAgreementGroup},
    {.kind = Kind::Prompt, .name = "?MVM:ANO:Prompt", .text = "Período :", .parent = kG},
    {.kind = Kind::String, .use = "MVM:ANO", .picture = "@s4", .parent = kG},
    {.kind = Kind::String, .use = "MVM:MES", .picture = "@s2", .parent = kG},
    {.kind = Kind::Sheet, .name = "?Sheet2"},
    {.kind = Kind::Tab, .name = "?Tab:2", .text = "Referencias", .parent = "?Sheet2"},
    VELT1_CLASSIFIER_ROW("CCOSTO", "&CCosto :", "Centro de Costo", "?Button13"),
    VELT1_CLASSIFIER_ROW("PROYECTO", "&Proyecto :", "Producto del Movimiento", "?Button7"),
    VELT1_CLASSIFIER_ROW("UBICACION", "&Ubicación :", "Ubicación Geográfica", "?Button4"),
    VELT1_CLASSIFIER_ROW("DPTO", "Depto :", "Departamento", "?Button8"),
    VELT1_CLASSIFIER_ROW("AREA", "Area :", "Area", "?Button5"),
    VELT1_CLASSIFIER_ROW("SUBGRUPO", "SubGrupo :", "SubGrupo", "?Button10"),
    VELT1_CLASSIFIER_ROW("GRUPO", "Grupo :", "Grupo", "?Button9"),
    VELT1_CLASSIFIER_ROW("SUCURSAL", "Sucursal :", "Sucursal", "?Button12"),
    VELT1_CLASSIFIER_ROW("SECCION", "Seccion :", "Seccion", "?Button11"),
    {.kind = Kind::Prompt, .name = "?MVM:IDTERCERO:Prompt", .text = "Tercero :", .parent = kR},
    {.kind = Kind::Entry, .use = "MVM:IDTERCERO", .picture = "@s20", .tip = "IDTERCERO/COMPRADOR", .parent = kR},
    {.kind = Kind::Button, .name = "?CallLookup:4", .text = "...", .parent = kR},
    {.kind = Kind::String, .name = "?PRO:RAZONSOCIAL", .use = "LOC:RAZONSOCIAL", .picture = "@s35", .parent = kR},
    {.kind = Kind::Button, .name = "?OK", .text = "&Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
    {.kind = Kind::Button, .name = "?Help", .text = "A&yuda"},
};
#undef VELT1_CLASSIFIER_ROW

constexpr ui::WindowDef kWindow{.title = "Registro del Movimiento de Inventario", .controls = kControls};

// The lookups of the numbered run (1 is the transaction type list, which no
// control of this form uses).
enum Lookup : unsigned short {
  // The values are positions in the procedures member counted from one, so BRWART, second there,
  // is 2 and BRWPRO, seventh, is 7.
  kItems = 2,
  kBatches = 3,
  kUnits = 4,
  kAgreements = 5,
  kConcepts = 6,
  kThirdParties = 7,
};

// The line's classifier columns and controls, in the order of
// kDimensionCodes.
ClassifierLayout lineClassifiers(qb40::MVMRecord& line) {
  // Holds the address of a column in the line passed in, so that record must outlive the layout.
  // An entry accepted through it changes the line itself.
  auto row = [](Text<20>& column, std::string_view entry, std::string_view prompt, std::string_view button,
                std::string_view description) {
    return ClassifierControls{
        .column = &column, .entry = entry, .prompt = prompt, .button = button, .description = description};
  };
  // The position alone says which classifier a row is. Swapping two rows would check and describe
  // a code as the wrong one, whatever the control names say.
  return ClassifierLayout{
      .sheet = "?Sheet2",
      .dimensions = {row(line.UBICACION, "?MVM:UBICACION", "?MVM:UBICACION:Prompt", "?Button4", "LOC:DESCUBICACION"),
                     row(line.AREA, "?MVM:AREA", "?MVM:AREA:Prompt", "?Button5", "LOC:DESCAREA"),
                     row(line.CCOSTO, "?MVM:CCOSTO", "?MVM:CCOSTO:Prompt", "?Button13", "LOC:DESCCCOSTO"),
                     row(line.DPTO, "?MVM:DPTO", "?MVM:DPTO:Prompt", "?Button8", "LOC:DESCDPTO"),
                     row(line.GRUPO, "?MVM:GRUPO", "?MVM:GRUPO:Prompt", "?Button9", "LOC:DESCGRUPO"),
                     row(line.SUBGRUPO, "?MVM:SUBGRUPO", "?MVM:SUBGRUPO:Prompt", "?Button10", "LOC:DESCSUBGRUPO"),
                     row(line.PROYECTO, "?MVM:PROYECTO", "?MVM:PROYECTO:Prompt", "?Button7", "LOC:DESCPROYECTO"),
                     row(line.SECCION, "?MVM:SECCION", "?MVM:SECCION:Prompt", "?Button11", "LOC:DESCSECCION"),
                     row(line.SUCURSAL, "?MVM:SUCURSAL", "?MVM:SUCURSAL:Prompt", "?Button12", "LOC:DESCSUCURSAL")},
      .thirdParty = row(line.IDTERCERO, "?MVM:IDTERCERO", "?MVM:IDTERCERO:Prompt", "?CallLookup:4",
                        "LOC:RAZONSOCIAL"),
      .thirdPartyLookup = kThirdParties,
      .headerThirdParty = [] { return qb40::buffers().MVI.IDTERCERO.str(); },
  };
}

// Blank or non-numeric text gives 0, so a flag column that is empty counts as off wherever it is
// compared with 1.
int asNumber(std::string_view text) { return std::atoi(trim(text).c_str()); }

// The locals the window shows, bound before the window is built.
struct LineLocals {
  double quantity = 0;  // typed, in the commercial unit
  double factor = 1;    // warehouse units in one commercial unit
  // The clock value behind the time control; the line keeps it as text in CRONOLOGIA.
  std::int32_t time = 0;
};

class FrmMVMWindow : public frame::ProcedureWindow<ui::UpdateForm> {
 public:
  // The locals and the classifiers are held by reference and belong to runFrmMVM, which declares
  // both before the form.
  FrmMVMWindow(ui::Window& window, LineLocals& locals, ClassifierFields& classifiers)
      : ProcedureWindow("FrmMVM", window, qb40::managers().MVM), locals_(locals), classifiers_(classifiers) {
    SecureControls({"?MVM:ARTICULO", "?CallLookup", "?MVM:LOTENROINTERNO", "?CallLookup:3", "?MVM:Q_MVMES",
                    "?MVM:COSTO_TOTAL", "?MVM:COSTO", "?MVM:UND", "?MVM:UNDCIAL", "?CallLookup:6", "?MVM:COSTOLOTE",
                    "?MVM:COSTOTOTLOTE", "?MVM:CONVENIO", "?CallLookup:2", "?MVM:CPTCONVENIO", "?CallLookup:5",
                    "?MVM:CCOSTO", "?Button13", "?MVM:PROYECTO", "?Button7", "?MVM:UBICACION", "?Button4",
                    "?MVM:DPTO", "?Button8", "?MVM:AREA", "?Button5", "?MVM:SUBGRUPO", "?Button10", "?MVM:GRUPO",
                    "?Button9", "?MVM:SUCURSAL", "?Button12", "?MVM:SECCION", "?Button11", "?MVM:IDTERCERO",
                    "?CallLookup:4", "?OK", "?Cancel", "?Help"});
    for (const char* column : {"TRANS", "PRIORIDAD", "CRONOLOGIA", "ARTICULO", "LOTENROINTERNO", "F_TRANS",
                               "COSTO_TOTAL", "COSTO", "UND", "UNDCIAL", "COSTOLOTE", "COSTOTOTLOTE",
                               "MNJ_CONVENIO", "CONVENIO", "CPTCONVENIO", "ANO", "MES", "CCOSTO", "PROYECTO",
                               "UBICACION", "DPTO", "AREA", "SUBGRUPO", "GRUPO", "SUCURSAL", "SECCION",
                               "IDTERCERO"}) {
      AddHistoryField(std::string("?MVM:") + column, column);
    }
    // The quantity recalled is the one typed, in the commercial unit, not
    // the stored one in warehouse units, which would be converted again.
    AddHistoryField("?MVM:Q_MVMES");
    // SLCTRA fills the first place although no control here opens it. Removing it would shift
    // every Lookup value by one.
    procedures = {&tova1::SLCTRA, &tova1::BRWART,  &tova1::BRWARTL, &tova1::BRWUNC,
                  &tova2::SLCCNV, &tova2::SLCCPTVCNV, &tova0::BRWPRO,  nullptr};
  }

  // Reads the MVI buffer, so the header must be there before a line is inserted. The company is
  // the sign-on one; the warehouse, period, document, number and third party come from the header.
  void PrimeFields() override {
    qb40::MVMRecord& line = buffers_.MVM;
    const qb40::MVIRecord& header = buffers_.MVI;
    line.COMPANIA = GLO::CIAUSR.get().str();
    line.BODEGA = header.BODEGA.str();
    line.F_TRANS = header.F_TRANS;
    locals_.time = clockNow();
    // A new line takes the present clock time as its chronology. The number is kept in the local
    // as well, so the time control and the stored text start equal.
    line.CRONOLOGIA = std::to_string(locals_.time);
    line.TRANS = header.TRANS.str();
    line.DOCTO = header.DOCTO.str();
    line.CNSMVI = header.CNSMVI;
    line.IDTERCERO = header.IDTERCERO.str();
    line.ANO = header.ANO.str();
    line.MES = header.MES.str();
    // The line starts without an agreement and takes the header's agreement and concept only when
    // the header is marked F.
    line.MNJ_CONVENIO = "N";
    if (clip(header.IND_CONVENIO.str()) == "F") {
      line.MNJ_CONVENIO = "F";
      line.CONVENIO = header.CONVENIO.str();
      line.CPTCONVENIO = header.CPTCONVENIO.str();
    }
    UpdateForm::PrimeFields();
  }

  Level TakeAccepted() override {
    if (fieldIs("?OK") && request != ui::Request::View) {
      // okPressed runs before the base class sees OK, so that the save finds the converted
      // quantity and the derived costs in the line. A refusal ends here and nothing is written. In
      // View the whole step is skipped.
      if (okPressed() != Level::Benign) return Level::Notify;
      return ProcedureWindow::TakeAccepted();
    }
    // The classifier controls are tried first. An empty result means that the accepted control is
    // not one of theirs and the tests below go on.
    if (const auto handled = classifiers_.accepted()) return *handled;
    // Completing the form accepts entries the user never touched, so it must not count as typing.
    // Otherwise an unchanged line would be saved from the divided quantity instead of the stored
    // one.
    if (fieldIs("?MVM:Q_MVMES") && !completing()) quantityTyped_ = true;
    if (fieldIs("?MVM:ARTICULO")) return itemEntered();
    if (fieldIs("?MVM:LOTENROINTERNO")) return codeEntered(kBatches);
    if (fieldIs("?MVM:UNDCIAL")) return codeEntered(kUnits);
    if (fieldIs("?MVM:CONVENIO")) return codeEntered(kAgreements);
    if (fieldIs("?MVM:CPTCONVENIO")) return codeEntered(kConcepts);
    if (fieldIs("?CallLookup")) itemPressed();
    if (fieldIs("?CallLookup:3")) lookupPressed(kBatches);
    if (fieldIs("?CallLookup:6")) lookupPressed(kUnits);
    if (fieldIs("?CallLookup:2")) lookupPressed(kAgreements);
    if (fieldIs("?CallLookup:5")) lookupPressed(kConcepts);
    if (fieldIs("?MVM:MNJ_CONVENIO")) MostrarConvenioLinea();
    if (fieldIs("?MVM:COSTO_TOTAL")) {
      // The batch total follows the total cost only for types where the total is what the user
      // enters (T). The unit cost below does the same for type U.
      if (upper(clip(buffers_.TRA.TP_COSTO.str())) == "T") buffers_.MVM.COSTOTOTLOTE = buffers_.MVM.COSTO_TOTAL;
      window().display();
    }
    if (fieldIs("?MVM:COSTO")) {
      if (upper(clip(buffers_.TRA.TP_COSTO.str())) == "U") buffers_.MVM.COSTOLOTE = buffers_.MVM.COSTO;
      window().display();
    }
    if (fieldIs("?LOC:HORA")) {
      // The time control edits the local number, so the line's text has to be rewritten after each
      // change.
      buffers_.MVM.CRONOLOGIA = std::to_string(locals_.time);
      window().display();
    }
    return ProcedureWindow::TakeAccepted();
  }

  // The line is written in a posting that the browse's balance refresh
  // joins: both commit together or neither does. The line is the form's one
  // write, and its failure ends the posting.
  Level WriteRecord() override {
    return frame::postAllOrNothing(primary().table(), frame::operationOf(request), {"MVM", "SAI"},
                                   [this] { return ProcedureWindow::WriteRecord(); });
  }

  Level BeforeInsert() override {
    // Stamped here because BeforeUpdate leaves out the stamp for an insert.
    stamp();
    return BeforeUpdate();
  }
  Level BeforeUpdate() override {
    qb40::MVMRecord& line = buffers_.MVM;
    // A changed line is stamped only when another user changes it. When the user already on the
    // line edits it again, the user, date and time stay as they were.
    if (request != ui::Request::Insert && clip(line.USUARIO.str()) != clip(GLO::USUARIO.get().str())) stamp();
    line.DIA = fmt::format("{:02}", dayOf(line.F_TRANS));
    return Level::Benign;
  }
  Level BeforeDelete() override {
    // A deletion brings the day into line with the date but does not stamp, so the line keeps its
    // last user.
    buffers_.MVM.DIA = fmt::format("{:02}", dayOf(buffers_.MVM.F_TRANS));
    return Level::Benign;
  }

 protected:
  void OpenTables() override {
    OpenRelated("ART");
    OpenRelated("GCSP");
    OpenRelated("UNC");
    OpenTable(qb40::managers().MVM);
  }

  Level AfterOpen() override {
    // Read before MostrarConvenioLinea, which uses it to decide whether the agreement check is
    // visible.
    agreements_ = frame::numericVariable("PAFD:MNJ_Convenio", "Manejo de Suministros por Convenio", "0") == 1;
    MostrarConvenioLinea();
    prepareWindow();
    return Level::Benign;
  }

 private:
  // What the line's rows and its transaction type make of the window
  // before it runs.
  void prepareWindow() {
    // All related rows are read before the rules are applied, because the rules look only at the
    // buffers. Each miss clears its buffer, so nothing from an earlier line is taken for this one.
    qb40::MVMRecord& line = buffers_.MVM;
    qb40::Managers& access = qb40::managers();
    buffers_.PRO.IDTERCERO = line.IDTERCERO.str();
    if (access.PRO.tryFetch("PROLLAVE") != Level::Benign) access.PRO.clearRecord();
    readItem(GLO::CIAUSR.get().str(), GLO::BODEGA.get().str());
    locals_.time = asNumber(line.CRONOLOGIA.str());
    buffers_.UNI.COMPANIA = GLO::CIAUSR.get().str();
    buffers_.UNI.BODEGA = GLO::BODEGA.get().str();
    buffers_.UNI.UND = line.UND.str();
    if (access.UNI.tryFetch("UNILLAVE") != Level::Benign) access.UNI.clearRecord();
    // The units lookup builds its key from this global, so it must hold the line's warehouse unit
    // before the lookup button can be used.
    GLO::UND = line.UND.str();
    buffers_.TRA.COMPANIA = GLO::CIAUSR.get().str();
    // The type comes from the header, not from the line, so the rules applied are those of the
    // header in the buffer.
    buffers_.TRA.TRANS = buffers_.MVI.TRANS.str();
    if (access.TRA.tryFetch("TRALLAVE") != Level::Benign) access.TRA.clearRecord();

    // This must come before the quantity is shown, since it sets the factor used for the division
    // below.
    AplicarReglasTransaccion();
    AplicarControlLote();
    // A new line's quantity is typed in the commercial unit; a stored one is
    // in warehouse units and shown in the commercial unit.
    storedQuantity_ = line.Q_MVMES;
    locals_.quantity = line.Q_MVMES;
    // With 24 stored and 12 warehouse units in a commercial one, the entry shows 2. A factor of
    // zero or less would make the division meaningless, so the stored quantity is then shown as it
    // is.
    if (request != ui::Request::Insert && locals_.factor > 0) locals_.quantity = line.Q_MVMES / locals_.factor;

    ui::Window& w = window();
    for (const char* control : {"?MVM:ARTICULO:Prompt", "?MVM:ARTICULO", "?CallLookup"}) w.enable(control);
    const bool options =
        frame::numericVariable("HABILITAR", "Habilitar Opciones de la QOR", "0") != 0;
    // A nonzero setting hides the unit cost and its heading, and zero shows them. Whether they can
    // be edited was already decided by the transaction type.
    for (const char* control : {"?Costos", "?MVM:COSTO:Prompt", "?MVM:COSTO"}) w.setHidden(control, options);
    if (!options) {
      // A stored line keeps its item, and its batch if it has batch control; only the other values
      // can change. batch_ is already known, since AplicarControlLote ran above. This lock applies
      // only while the setting is zero.
      if (request == ui::Request::Change) {
        for (const char* control : {"?MVM:ARTICULO:Prompt", "?MVM:ARTICULO", "?CallLookup"}) w.disable(control);
        if (batch_) {
          for (const char* control : {"?MVM:LOTENROINTERNO:Prompt", "?MVM:LOTENROINTERNO", "?CallLookup:3"}) {
            w.disable(control);
          }
        }
      }
      w.select("?MVM:ARTICULO");
    }
    w.display();
    w.setStatus(actionText());
  }

  std::string_view actionText() const {
    switch (request) {
      case ui::Request::View: return "View Record";
      case ui::Request::Insert: return "Insertando Movimiento";
      case ui::Request::Change: return "Cambiando Movimiento";
      default: return "";
    }
  }

  // Leaves the item's row in ART, where AplicarControlLote reads the batch flag. An unknown item
  // clears the row and with it the flag.
  void readItem(const std::string& company, const std::string& warehouse) {
    buffers_.ART.COMPANIA = company;
    buffers_.ART.BODEGA = warehouse;
    buffers_.ART.ARTICULO = buffers_.MVM.ARTICULO.str();
    if (qb40::managers().ART.tryFetch("ARTLLAVE") != Level::Benign) qb40::managers().ART.clearRecord();
  }

  bool isCommercialUnit() const { return asNumber(buffers_.TRA.IND_UNIDAD.str()) == 1; }
  // T means the total is entered and the unit cost derived, and A that neither is entered. Other
  // values, blank included, have the unit cost entered.
  std::string costType() const { return upper(clip(buffers_.TRA.TP_COSTO.str())); }

  void AplicarReglasTransaccion() {
    qb40::MVMRecord& line = buffers_.MVM;
    const qb40::TRARecord& type = buffers_.TRA;
    ui::Window& w = window();
    // Priority and the debit or credit side are taken from the type again whenever the form opens,
    // for stored lines too, so the line follows the type as it is now.
    line.PRIORIDAD = type.PRIORIDAD.str();
    line.DB_CR = type.DB_CR.str();
    // Types without commercial units keep the factor 1, so the typed quantity is already in
    // warehouse units.
    locals_.factor = 1;

    const bool units = isCommercialUnit();
    for (const char* control : {"?MVM:UNDCIAL:Prompt", "?Unidades", "?MVM:UNDCIAL", "?CallLookup:6"}) {
      w.setDisabled(control, !units);
    }
    w.setRequired("?MVM:UNDCIAL", units);
    if (units) {
      buffers_.UNC.COMPANIA = GLO::CIAUSR.get().str();
      buffers_.UNC.BODEGA = GLO::BODEGA.get().str();
      buffers_.UNC.UND = line.UND.str();
      buffers_.UNC.UNDCIAL = line.UNDCIAL.str();
      // An unknown pair of units clears the row, so the factor of another pair is not used.
      // okPressed refuses to save while the factor is not above zero.
      if (qb40::managers().UNC.tryFetch("UNCLLAVE") != Level::Benign) qb40::managers().UNC.clearRecord();
      locals_.factor = buffers_.UNC.FACTOR;
    }

    // Without this flag the quantity cannot be typed, and okPressed derives no costs from it.
    const bool quantity = asNumber(type.SOL_CANTIDAD.str()) == 1;
    w.setDisabled("?MVM:Q_MVMES:Prompt", !quantity);
    w.setDisabled("?MVM:Q_MVMES", !quantity);
    w.setRequired("?MVM:Q_MVMES", quantity);

    // Both costs are switched off first, and then only the one the user enters is enabled and
    // required. For type A both stay off.
    for (const char* control :
         {"?MVM:COSTO:Prompt", "?MVM:COSTO", "?MVM:COSTO_TOTAL:Prompt", "?MVM:COSTO_TOTAL", "?Costos"}) {
      w.disable(control);
    }
    w.setRequired("?MVM:COSTO", false);
    w.setRequired("?MVM:COSTO_TOTAL", false);
    const std::string cost = costType();
    if (cost == "T") {
      for (const char* control : {"?Costos", "?MVM:COSTO_TOTAL:Prompt", "?MVM:COSTO_TOTAL"}) w.enable(control);
      w.setRequired("?MVM:COSTO_TOTAL", true);
    } else if (cost != "A") {
      for (const char* control : {"?Costos", "?MVM:COSTO:Prompt", "?MVM:COSTO"}) w.enable(control);
      w.setRequired("?MVM:COSTO", true);
    }
    w.display();
    // Comes after the type's row has been read into TRA.
    classifiers_.CargarDimensionesTransaccion();
  }

  void AplicarControlLote() {
    ui::Window& w = window();
    // Starts from the state without a batch and adds to it, so changing from an item with batches
    // to one without leaves nothing enabled or required.
    batch_ = false;
    for (const char* control : {"?MVM:LOTENROINTERNO:Prompt", "?MVM:LOTENROINTERNO", "?CallLookup:3"}) {
      w.disable(control);
    }
    w.setRequired("?MVM:LOTENROINTERNO", false);
    w.hide("?MVM:COSTOLOTE");
    w.hide("?MVM:COSTOTOTLOTE");
    if (buffers_.ART.INDLOTE != 0) {
      for (const char* control : {"?MVM:LOTENROINTERNO:Prompt", "?MVM:LOTENROINTERNO", "?CallLookup:3"}) {
        w.enable(control);
      }
      w.setRequired("?MVM:LOTENROINTERNO", true);
      batch_ = true;
      for (const char* control : {"?MVM:COSTOLOTE", "?MVM:COSTOTOTLOTE"}) {
        w.unhide(control);
        // The batch costs are visible but cannot be typed: okPressed copies them from the line's
        // own costs.
        w.disable(control);
      }
    }
  }

  // 0 passed, 1 not a single item, 2 warehouse unit not found.
  int VerificarArticuloLinea() {
    qb40::MVMRecord& line = buffers_.MVM;
    const qb40::ARTRecord& item = buffers_.ART;
    // Emptied first, so that a failed check leaves no earlier unit behind for the units lookup.
    GLO::UND = "";
    if (upper(clip(item.TIPO.str())) != "U") return 1;
    // Only a new line takes the unit and the groups from the item. The quantity of a stored line
    // was recorded in its own unit, which must stay even if the item's has changed.
    if (request == ui::Request::Insert) {
      line.UND = item.UND.str();
      line.GRUPOART = item.GRUPOART.str();
      line.SUBGRUPOART = item.SUBGRUPOART.str();
    }
    buffers_.UNI.COMPANIA = GLO::CIAUSR.get().str();
    buffers_.UNI.BODEGA = GLO::BODEGA.get().str();
    buffers_.UNI.UND = line.UND.str();
    // The unit must exist for this company and warehouse. When it does not, GLO::UND stays empty
    // and the caller shows the message for result 2.
    if (qb40::managers().UNI.tryFetch("UNILLAVE") != Level::Benign) {
      qb40::managers().UNI.clearRecord();
      return 2;
    }
    GLO::UND = line.UND.str();
    window().display();
    return 0;
  }

  void MostrarConvenioLinea() {
    ui::Window& w = window();
    static constexpr const char* kAgreementControls[] = {"?MVM:CONVENIO:Prompt", "?MVM:CONVENIO", "?CallLookup:2",
                                                         "?MVM:CPTCONVENIO:Prompt", "?MVM:CPTCONVENIO",
                                                         "?CallLookup:5"};
    // Everything is hidden and made optional first, so each call gives the same window whatever
    // was visible before.
    w.hide("?MVM:MNJ_CONVENIO");
    for (const char* control : kAgreementControls) w.hide(control);
    w.setRequired("?MVM:CONVENIO", false);
    w.setRequired("?MVM:CPTCONVENIO", false);
    if (agreements_) w.unhide("?MVM:MNJ_CONVENIO");
    // This looks at the line alone. A line marked F shows its agreement and concept even when the
    // setting hides the check itself.
    const bool shown = clip(buffers_.MVM.MNJ_CONVENIO.str()) == "F";
    if (shown) {
      for (const char* control : kAgreementControls) w.unhide(control);
      w.setRequired("?MVM:CONVENIO", true);
      w.setRequired("?MVM:CPTCONVENIO", true);
      qb40::Managers& access = qb40::managers();
      buffers_.CNV.CONVENIO = buffers_.MVM.CONVENIO.str();
      if (access.CNV.tryFetch("CNVLLAVE") != Level::Benign) access.CNV.clearRecord();
      // The concept is read under the line's agreement, so both codes form the key. A miss clears
      // the row, as it does for the agreement.
      buffers_.CPTV.CONCEPTO = buffers_.MVM.CPTCONVENIO.str();
      buffers_.CPTV.CONVENIO = buffers_.MVM.CONVENIO.str();
      if (access.CPTV.tryFetch("CPTVLLAVE") != Level::Benign) access.CPTV.clearRecord();
    }
    w.display();
  }

  // The key of a lookup's table, from the line.
  void prepareKey(Lookup lookup) {
    qb40::MVMRecord& line = buffers_.MVM;
    switch (lookup) {
      case kItems:
        buffers_.ART.COMPANIA = line.COMPANIA.str();
        buffers_.ART.BODEGA = line.BODEGA.str();
        buffers_.ART.ARTICULO = line.ARTICULO.str();
        break;
      case kBatches:
        buffers_.ARTL.COMPANIA = GLO::CIAUSR.get().str();
        buffers_.ARTL.BODEGA = GLO::BODEGA.get().str();
        buffers_.ARTL.ARTICULO = line.ARTICULO.str();
        buffers_.ARTL.LOTENROINTERNO = line.LOTENROINTERNO.str();
        break;
      case kUnits:
        buffers_.UNC.COMPANIA = GLO::CIAUSR.get().str();
        buffers_.UNC.BODEGA = GLO::BODEGA.get().str();
        // The warehouse unit comes from the global that the item check or the opening of the form
        // set, and the typed commercial unit completes the pair.
        buffers_.UNC.UND = GLO::UND.str();
        buffers_.UNC.UNDCIAL = line.UNDCIAL.str();
        break;
      case kAgreements: buffers_.CNV.CONVENIO = line.CONVENIO.str(); break;
      case kConcepts:
        buffers_.CPTV.CONCEPTO = line.CPTCONVENIO.str();
        buffers_.CPTV.CONVENIO = line.CONVENIO.str();
        break;
      // The third party is handled by ClassifierFields, so the generic steps have nothing to do
      // for it.
      case kThirdParties: break;
    }
  }
  bool found(Lookup lookup) {
    qb40::Managers& access = qb40::managers();
    struct Keyed {
      db::TableManager* table;
      std::string_view key;
    };
    Keyed keyed{nullptr, {}};
    switch (lookup) {
      case kItems: keyed = {&access.ART, "ARTLLAVE"}; break;
      case kBatches: keyed = {&access.ARTL, "ARTLLLAVE"}; break;
      case kUnits: keyed = {&access.UNC, "UNCLLAVE"}; break;
      case kAgreements: keyed = {&access.CNV, "CNVLLAVE"}; break;
      case kConcepts: keyed = {&access.CPTV, "CPTVLLAVE"}; break;
      // Returns before the table pointer is used, because this lookup has no table here and the
      // pointer is still null.
      case kThirdParties: return false;
    }
    if (keyed.table->tryFetch(keyed.key) == Level::Benign) return true;
    // A row not found leaves no stale values (the factor) in the buffer.
    keyed.table->clearRecord();
    return false;
  }
  void takeChosen(Lookup lookup) {
    qb40::MVMRecord& line = buffers_.MVM;
    switch (lookup) {
      case kItems:
        // The company and warehouse come along with the item, so the line's whole item key matches
        // the row chosen.
        line.COMPANIA = buffers_.ART.COMPANIA.str();
        line.BODEGA = buffers_.ART.BODEGA.str();
        line.ARTICULO = buffers_.ART.ARTICULO.str();
        break;
      case kBatches: line.LOTENROINTERNO = buffers_.ARTL.LOTENROINTERNO.str(); break;
      case kUnits: line.UNDCIAL = buffers_.UNC.UNDCIAL.str(); break;
      case kAgreements: line.CONVENIO = buffers_.CNV.CONVENIO.str(); break;
      case kConcepts: line.CPTCONVENIO = buffers_.CPTV.CONCEPTO.str(); break;
      case kThirdParties: break;
    }
  }
  static std::string_view entryOf(Lookup lookup) {
    switch (lookup) {
      case kItems: return "?MVM:ARTICULO";
      case kBatches: return "?MVM:LOTENROINTERNO";
      case kUnits: return "?MVM:UNDCIAL";
      case kAgreements: return "?MVM:CONVENIO";
      case kConcepts: return "?MVM:CPTCONVENIO";
      case kThirdParties: return "?MVM:IDTERCERO";
    }
    return {};
  }
  // Each step captures the same lookup value, so the key written, the table read and the column
  // filled always belong together.
  frame::CodedEntry coded(Lookup lookup) {
    return {entryOf(lookup), lookup, [this, lookup] { prepareKey(lookup); }, [this, lookup] { return found(lookup); },
            [this, lookup] { takeChosen(lookup); }};
  }

  Level codeEntered(Lookup lookup) {
    if (frame::enterCode(*this, coded(lookup)) != Level::Benign) return Level::Notify;
    Reset();
    // The factor is taken only after the unit was accepted, from the UNC row in the buffer.
    if (lookup == kUnits) unitChosen();
    return Level::Benign;
  }

  void lookupPressed(Lookup lookup) {
    frame::pickCode(*this, coded(lookup));
    Reset(true);
    if (lookup == kUnits) {
      // The factor of the chosen unit, or of the one kept.
      prepareKey(kUnits);
      found(kUnits);
      unitChosen();
    }
  }

  // The quantity shown counts the commercial unit: once another unit is
  // taken, it is what the line holds of that unit.
  void unitChosen() {
    // If 2 is on the screen with factor 12 and a unit of factor 6 is taken, the line now means 12
    // warehouse units instead of 24. Marking the quantity as typed makes okPressed convert the
    // number shown instead of restoring the stored one. An equal factor changes nothing.
    if (isCommercialUnit()) {
      if (buffers_.UNC.FACTOR != locals_.factor) quantityTyped_ = true;
      locals_.factor = buffers_.UNC.FACTOR;
    }
    window().display();
  }

  Level itemChecked() {
    const int result = VerificarArticuloLinea();
    // Batch control is set even when the check fails, so the batch entry matches the item on the
    // screen. The result was saved first, and the message and focus come last.
    AplicarControlLote();
    window().display();
    if (result == 0) return Level::Benign;
    ui::message(result == 1 ? "Articulo No es Tipo Unico" : "Unidad de Bodega No Encontrada", {},
                ui::Icon::Exclamation);
    window().select("?MVM:ARTICULO");
    return Level::Notify;
  }

  Level itemEntered() {
    if (frame::enterCode(*this, coded(kItems)) != Level::Benign) return Level::Notify;
    Reset();
    return itemChecked();
  }

  void itemPressed() {
    // A level cannot be returned from here, so a failed check shows in the message and in the
    // focus on the item.
    frame::pickCode(*this, coded(kItems));
    Reset(true);
    // The chosen item's row, or the kept one's, is what the check reads.
    prepareKey(kItems);
    found(kItems);
    itemChecked();
  }

  // The stock of the line's combination; a new line without unit cost takes
  // the balance's.
  double LeerExistenciaLinea(double typed) {
    qb40::MVMRecord& line = buffers_.MVM;
    drom::StockQueryGroup& group = drom::stockQueryGroup();
    // A copy carries the typed quantity to the stock query, so the line itself keeps its old
    // quantity until every check has passed.
    qb40::MVMRecord asTyped = line;
    asTyped.Q_MVMES = typed;
    // The query group must be filled from the line before VEREXIST uses it.
    drom::fillForLine(group, asTyped);
    const double stock =
        drom::VEREXIST(line.BODEGA.str(), line.ARTICULO.str(), line.ANO.str(), line.MES.str(), group, 0, 0);
    // Reads the SAI row as VEREXIST leaves it, so it must follow that call. The cost is used if
    // above zero and COSTO_I otherwise: 0 and 3.50 give 3.50. A cost already entered is not
    // replaced.
    if (line.COSTO == 0) line.COSTO = buffers_.SAI.COSTO > 0 ? buffers_.SAI.COSTO : buffers_.SAI.COSTO_I;
    window().display();
    return stock;
  }

  // OK, before the window manager's checks: the factor, the stock of a new
  // exit line, the quantity in warehouse units and the derived costs. The
  // quantity is converted from what was typed, so that a refused save and a
  // second OK convert it once only.
  Level okPressed() {
    qb40::MVMRecord& line = buffers_.MVM;
    ui::Window& w = window();
    // Comes first because the quantity below depends on the factor. It applies to a deletion as
    // well, which leaves only after this test.
    if (locals_.factor <= 0) {
      ui::message("Factor No definido ", "Verifique Unidades Comerciales", ui::Icon::Information);
      w.select("?MVM:UNDCIAL");
      return Level::Notify;
    }
    // A line to delete is removed as it is stored.
    if (request == ui::Request::Delete) return Level::Benign;

    const bool typed = request == ui::Request::Insert || quantityTyped_;
    // A typed 2 with factor 12 gives 24. On a change, a stored 7 with factor 3 is shown as about
    // 2.33, yet is saved as 7 if neither quantity nor unit was touched.
    const double warehouseQuantity = typed ? locals_.factor * locals_.quantity : storedQuantity_;
    if (request == ui::Request::Insert) {
      // Read for every new line, even when the type does not control stock, because this call also
      // fills a missing unit cost.
      const double stock = LeerExistenciaLinea(locals_.quantity);
      // Both sides are in warehouse units. Taking 24 from a stock of 20 is refused, while taking
      // exactly 20 passes.
      if (asNumber(buffers_.TRA.CTL_EXIST.str()) == 1 && stock < warehouseQuantity) {
        ui::message("Cantidad a salir " + numberText(warehouseQuantity) + " mayor que Existencia " +
                        numberText(stock),
                    "aTENCION", ui::Icon::Stop);
        w.select("?MVM:Q_MVMES");
        return Level::Notify;
      }
    }
    // For type T the unit cost is the total divided by the quantity, so a zero has to be stopped
    // before the division below.
    if (asNumber(buffers_.TRA.SOL_CANTIDAD.str()) == 1 && costType() == "T" && warehouseQuantity == 0) {
      ui::message("La cantidad debe ser mayor que cero para calcular el costo unitario", "Verifique Cantidad",
                  ui::Icon::Exclamation);
      w.select("?MVM:Q_MVMES");
      return Level::Notify;
    }
    // Written only after all refusals, so a failed OK leaves the line's quantity as it was.
    line.Q_MVMES = warehouseQuantity;
    if (asNumber(buffers_.TRA.SOL_CANTIDAD.str()) == 1) {
      if (costType() == "T") {
        // A total of 120 for 24 units gives a unit cost of 5. In the other branch a unit cost of 5
        // for 24 units gives the total 120. When the type does not ask for a quantity, both costs
        // stay as they are.
        line.COSTO = line.COSTO_TOTAL / line.Q_MVMES;
      } else {
        line.COSTO_TOTAL = line.COSTO * line.Q_MVMES;
      }
    }
    // Copied last, once both costs are final, so that the batch carries the same figures as the
    // line.
    if (batch_) {
      line.COSTOLOTE = line.COSTO;
      line.COSTOTOTLOTE = line.COSTO_TOTAL;
    }
    w.display();
    return Level::Benign;
  }

  void stamp() {
    qb40::MVMRecord& line = buffers_.MVM;
    line.USUARIO = GLO::USUARIO.get().str();
    line.FECHA = today();
    line.HORA = clockNow();
  }

  qb40::Buffers& buffers_ = qb40::buffers();
  LineLocals& locals_;
  ClassifierFields& classifiers_;
  bool agreements_ = false;
  // Set by AplicarControlLote from the item's batch flag; okPressed uses it to decide whether the
  // batch costs are filled.
  bool batch_ = false;
  // Once true it stays true while the form is open, so every later OK converts the quantity on the
  // screen.
  bool quantityTyped_ = false;
  // In warehouse units, as read when the form opened; it is what a change saves if the quantity
  // was not typed.
  double storedQuantity_ = 0;
};

void runFrmMVM() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    LineLocals locals;
    // The classifiers point into the shared MVM buffer, the same record the form edits.
    ClassifierFields classifiers(lineClassifiers(qb40::buffers().MVM));
    ui::Bindings bindings;
    bindings.record(access.MVM)
        .record(access.TRA)
        .record(access.ART)
        .local("LOC:CANTIDAD", locals.quantity)
        .local("LOC:FACTOR", locals.factor)
        .local("LOC:HORA", locals.time);
    // The descriptions must be in the bindings before the window is built from them.
    classifiers.bindDescriptions(bindings);
    ui::Window window(kWindow, bindings);
    FrmMVMWindow form(window, locals, classifiers);
    // The form needs the classifiers in its constructor, so they are given the form afterwards,
    // but before Run begins to use them.
    classifiers.attach(form);
    form.Run();
  });
}

const frame::Export kFrmMVM{frame::ProcedureName("FrmMVM"), &runFrmMVM, "Registro del Movimiento de Inventario",
                            "Inventarios", "MVM"};

}  // namespace

void FrmMVM() { runFrmMVM(); }

}  // namespace velt1::transactions
