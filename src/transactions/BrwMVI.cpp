/*
 * Shows the inventory movement headers of a chosen period with the lines of the selected header
 * below, and starts the forms, stock query and report from there. The period sits in the GLO
 * variables and the CAI buffer; the header list ranges on CAI and the line list on the selected
 * header, so a new period reaches both through Reset. Before a numbered procedure runs, the window
 * keeps the line and the request; after the line form it uses them to decide whether balances are
 * recomputed. The lists must be attached before Run.
 */
#include "transactions/BrwMVI.h"

#include <optional>
#include <string>
#include <vector>

#include "components/drom/stock_read.h"
#include "components/qb40/log_table.h"
#include "frame/activity_log.h"
#include "frame/coded_entry.h"
#include "frame/exports.h"
#include "frame/posting.h"
#include "frame/library.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/error_class.h"
#include "platform/ui/message.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window.h"
#include "transactions/FrmMVI.h"
#include "transactions/RptMVI.h"

namespace velt1::transactions {
namespace {

using Kind = ui::ControlKind;

// The thirteen columns stand in the order of the AddField calls for headers_ in SetupBrowses. A
// column added or moved here needs the same change there, or values appear under the wrong
// heading.
constexpr ui::ListColumnDef kHeaderColumns[] = {
    {.header = "Trans", .picture = "@s2"},
    {.header = "Descripcion", .picture = "@s40"},
    {.header = "Tipo de Transacción", .picture = "@s2"},
    {.header = "Naturaleza Contable", .picture = "@s2"},
    {.header = "Fecha Transacción", .picture = "@d6."},
    {.header = "Docto", .picture = "@s16"},
    {.header = "Proveedor", .picture = "@s20"},
    {.header = "Razón Social", .picture = "@s60"},
    {.header = "compania", .picture = "@s2"},
    {.header = "Bodega", .picture = "@s2"},
    {.header = "cns", .picture = "@s40"},
    {.header = "Ano de la transaccion", .picture = "@s4"},
    {.header = "Mes de la transaccion", .picture = "@s2"},
};

// These columns follow the first twenty-nine fields given to lines_ in SetupBrowses, including the
// bound EXISTLOTE in twelfth place. The fields added after those have no column here.
constexpr ui::ListColumnDef kLineColumns[] = {
    {.header = "Articulo", .picture = "@s16"},
    {.header = "Cronologia", .picture = "@s8"},
    {.header = "Prioridad de transaacion", .picture = "@s2"},
    {.header = "Trans", .picture = "@s2"},
    {.header = "Cantidad", .picture = "@n-12.2"},
    {.header = "Tipo", .picture = "@s2"},
    {.header = "Bodega", .picture = "@s4", .group = "Unidades"},
    {.header = "Cial", .picture = "@s4", .group = "Unidades"},
    {.header = "Unitario", .picture = "@n-18.6", .group = "Costos"},
    {.header = "Total", .picture = "@n-15.2", .group = "Costos"},
    {.header = "Nro", .picture = "@s40", .group = "Lote de Control"},
    {.header = "Existencia", .picture = "@n-14.2", .group = "Lote de Control"},
    {.header = "Centro de Costo", .picture = "@s20"},
    {.header = "Ubicación Geográfica", .picture = "@s20"},
    {.header = "Area", .picture = "@s20"},
    {.header = "Departamento", .picture = "@s20"},
    {.header = "Grupo", .picture = "@s20"},
    {.header = "Subgrupo", .picture = "@s20"},
    {.header = "Proyecto", .picture = "@s20"},
    {.header = "Seccion", .picture = "@s20"},
    {.header = "Sucursal", .picture = "@s20"},
    {.header = "Consecutivo", .picture = "@s40"},
    {.header = "Tipo", .picture = "@s2"},
    {.header = "Compania", .picture = "@s2"},
    {.header = "Bodega", .picture = "@s2"},
    {.header = "Cantidad", .picture = "@n-12.2"},
    {.header = "Año", .picture = "@s4"},
    {.header = "Mes", .picture = "@s2"},
    {.header = "Bodega", .picture = "@s2", .width = 0},
};

// The names are the handles that the event code, SecureControls and the button lists look up, and
// the LOC: uses must match the names bound in runBrwMVI. Renaming a control in one place only
// breaks that link.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .text = "Bodega :"},
    {.kind = Kind::Entry, .name = "?GLO:BODEGA", .use = "LOC:Bodega", .picture = "@s2"},
    {.kind = Kind::Prompt, .text = "Período :"},
    {.kind = Kind::Entry, .name = "?GLO:ANO", .use = "LOC:Ano", .picture = "@s4"},
    {.kind = Kind::Entry, .name = "?GLO:MES", .use = "LOC:Mes", .picture = "@s2"},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "..."},
    {.kind = Kind::Prompt, .name = "?GLO:CIAUSR:Prompt", .text = "Compañía :"},
    {.kind = Kind::String, .name = "?GLO:CIAUSR", .use = "LOC:Compania", .picture = "@s20"},
    {.kind = Kind::String, .text = "Visualizar con Velt1:BrwMVI (e)"},
    {.kind = Kind::List, .name = "?Browse:1", .columns = kHeaderColumns, .rows = 8},
    {.kind = Kind::Button, .name = "?Select:2", .text = "&Seleccionar"},
    {.kind = Kind::Button, .name = "?Insert:3", .text = "&Insertar"},
    {.kind = Kind::Button, .name = "?Change:3", .text = "&Cambiar"},
    {.kind = Kind::Button, .name = "?Delete:3", .text = "&Borrar"},
    {.kind = Kind::Button, .name = "?Refrescar", .text = "&Refrescar"},
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "Por Transaccion", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .text = "Transaccion :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "MVI:TRANS", .picture = "@s2", .tip = "TRANSACION", .parent = "?Tab:1"},
    {.kind = Kind::Tab, .name = "?Tab:2", .text = "Busqueda Por", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .text = "Buscar Por :", .parent = "?Tab:2"},
    {.kind = Kind::DropList, .use = "LOC:BUSCARPOR", .choices = "Documento|Proveedor", .parent = "?Tab:2"},
    {.kind = Kind::Prompt, .text = "Campo :", .parent = "?Tab:2"},
    {.kind = Kind::Entry, .name = "?loc:buscar", .use = "LOC:BUSCAR", .picture = "@s20", .parent = "?Tab:2"},
    {.kind = Kind::Button, .name = "?Button12", .text = "...", .parent = "?Tab:2"},
    {.kind = Kind::Sheet, .name = "?Sheet2"},
    {.kind = Kind::Tab, .name = "?Tab:3", .text = "Por Articulo", .parent = "?Sheet2"},
    {.kind = Kind::Prompt, .text = "Articulo :", .parent = "?Tab:3"},
    {.kind = Kind::Entry, .use = "MVM:ARTICULO", .picture = "@s16", .tip = "Código del Articulo", .parent = "?Tab:3"},
    {.kind = Kind::String, .use = "MVM:BODEGA", .picture = "@s2", .parent = "?Tab:3"},
    {.kind = Kind::Prompt, .text = "Existencia :", .parent = "?Tab:3"},
    {.kind = Kind::String, .use = "LOC:EXIST", .picture = "@n-15.2", .parent = "?Tab:3"},
    {.kind = Kind::List, .name = "?List", .parent = "?Tab:3", .columns = kLineColumns, .rows = 8},
    {.kind = Kind::Button, .name = "?Insert", .text = "&Insertar", .parent = "?Tab:3"},
    {.kind = Kind::Button, .name = "?Change", .text = "&Cambiar", .parent = "?Tab:3"},
    {.kind = Kind::Button, .name = "?Delete", .text = "&Borrar", .parent = "?Tab:3"},
    {.kind = Kind::String, .use = "LOC:TOTAL", .picture = "@n16.2", .parent = "?Tab:3"},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = "?Tab:3"},
    {.kind = Kind::String, .use = "ART:F_ULTTRANS", .picture = "@d6.", .parent = "?Tab:3"},
    {.kind = Kind::String, .text = "Unidad Bodega :"},
    {.kind = Kind::String, .use = "LOC:DSCUNIB", .picture = "@s30"},
    {.kind = Kind::String, .text = "Cial :"},
    {.kind = Kind::String, .use = "LOC:DSCUNIC", .picture = "@s30"},
    {.kind = Kind::String, .use = "LOC:FACTOR", .picture = "@n11.5"},
    {.kind = Kind::Button, .name = "?Button13", .text = "Imprimir"},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Movimiento de Inventarios ", .controls = kControls};

// The first three buttons act on headers and the last three on lines. Two separate mechanisms work
// on this list: buttonStates enables and disables, while the physical-count lock hides.
constexpr const char* kUpdateButtons[] = {"?Insert:3", "?Change:3", "?Delete:3", "?Insert", "?Change", "?Delete"};

// The numbers are the places, counted from 1, in the `procedures` list filled by the window's
// constructor, so both must change together.
enum Procedure : unsigned short { kPeriods = 1, kHeaderForm = 2, kLineForm = 3 };

// The window's variables.
struct Locals {
  // The four period fields are copies of GLO variables for the entry controls. syncLocals
  // refreshes them from GLO, and TakeAccepted carries typed values the other way.
  Text<2> bodega;
  Text<4> ano;
  Text<2> mes;
  Text<20> compania;
  double EXIST = 0;
  double TOTAL = 0;
  double EXISTLOTE = 0;
  Text<40> DSCUNIB;
  Text<30> DSCUNIC;
  double FACTOR = 0;
  // Starts as one of the two choices of the drop list, so a search works before the user has
  // picked anything.
  std::string BUSCARPOR = "Documento";
  Text<20> BUSCAR;
};

// Compares two records column by column in their plain text form, so a difference counts only if
// it shows in that text. The first one ends the comparison.
bool sameRow(const db::TableDef& table, const void* a, const void* b) {
  for (const db::ColumnDef& c : table.columns) {
    if (ui::plainText(c.access.get(a, c.type)) != ui::plainText(c.access.get(b, c.type))) return false;
  }
  return true;
}

std::string literal(std::string_view value) { return drom::FNSQLFMT(value); }

// The headers of the period held in the CAI buffer, with the text of their
// transaction type and third party.
class HeaderList : public ui::BrowseClass {
 public:
  using BrowseClass::BrowseClass;
  // Tests each row against the GLO variables before the base class sees it, and filters out those
  // of another company, warehouse or period. Year and month are joined for the test, so "2024" and
  // "03" compare as "202403".
  ui::RecordStatus ValidateRecord() override {
    const qb40::MVIRecord& h = qb40::buffers().MVI;
    if (h.COMPANIA.str() != GLO::CIAUSR.get().str() || h.BODEGA.str() != GLO::BODEGA.get().str() ||
        h.ANO.str() + h.MES.str() != GLO::ANO.get().str() + GLO::MES.get().str()) {
      return ui::RecordStatus::Filtered;
    }
    return BrowseClass::ValidateRecord();
  }
};

// The lines of the selected header, with their item's and units' texts and
// the header's total.
class LineList : public ui::BrowseClass {
 public:
  LineList(ui::WindowManager& manager, Locals& loc)
      : BrowseClass(manager, "?List", qb40::managers().MVM), loc_(loc) {}
  // The unit texts and the factor are copied from the joined UNI and UNC buffers before the base
  // call, because the row's bound fields take their values from these locals. Calling the base
  // first would give a row the units of the one before it.
  void SetQueueRecord(ui::BrowseRow& row) override {
    const qb40::Buffers& b = qb40::buffers();
    loc_.DSCUNIB = b.UNI.DESCRIPCION.str();
    loc_.DSCUNIC = b.UNC.DESCRIPCION.str();
    loc_.FACTOR = b.UNC.FACTOR;
    loc_.EXISTLOTE = 0;
    BrowseClass::SetQueueRecord(row);
  }
  // The total is summed by the database over the header's lines, so it does not depend on how many
  // rows the list has loaded. It is set to 0 first, and a failed statement or an unreadable result
  // leaves it there.
  void ResetFromView() override {
    ui::WaitCursor busy;
    const qb40::MVIRecord& h = qb40::buffers().MVI;
    loc_.TOTAL = 0;
    db::TableManager& dummy = qb40::managers().WDUM;
    const std::string sum = "SELECT SUM(MVM.COSTO_TOTAL) FROM MVM WHERE MVM.COMPANIA = " + literal(h.COMPANIA.str()) +
                            " AND MVM.BODEGA = " + literal(h.BODEGA.str()) +
                            " AND MVM.CNSMVI = " + std::to_string(h.CNSMVI);
    if (frame::runStatement(dummy, sum) && dummy.next() == Level::Benign) {
      loc_.TOTAL = std::atof(qb40::buffers().WDUM.C1.str().c_str());
    }
  }

 private:
  Locals& loc_;
};

class BrwMVIWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  BrwMVIWindow(ui::Window& window, Locals& loc) : ProcedureWindow("BrwMVI", window), loc_(loc) {
    SecureControls({"?Select:2", "?Insert:3", "?Change:3", "?Delete:3", "?Refrescar", "?MVM:ARTICULO", "?Insert",
                    "?Change", "?Delete", "?MVI:TRANS", "?loc:buscar", "?Button12", "?GLO:BODEGA", "?GLO:ANO",
                    "?GLO:MES", "?CallLookup", "?Close", "?Help", "?Button13"});
    // The order fixes what the Procedure numbers mean: period lookup, header form, line form. The
    // line form is looked up by its export name at each call, and nothing opens when that name is
    // not found.
    procedures = {&tova1::SLCCAIA, &FrmMVI, [] {
                    if (frame::Procedure form = frame::findExport("VELT1:FRMMVM")) form();
                  }, nullptr};
  }

  // The lists need the window manager in order to be built, so they are handed over here and not
  // in the constructor. Until this has run, both pointers are null, and SetupBrowses and
  // buttonStates use them without a check.
  void attach(HeaderList& headers, LineList& lines) {
    headers_ = &headers;
    lines_ = &lines;
    AddBrowse(headers, {.select = "?Select:2",
                        .insert = "?Insert:3",
                        .change = "?Change:3",
                        .remove = "?Delete:3",
                        .procedure = kHeaderForm});
    AddBrowse(lines, {.insert = "?Insert", .change = "?Change", .remove = "?Delete", .procedure = kLineForm});
  }

  Level TakeFieldEvent() override {
    // Buttons are brought up to date before the event is handled, so a click is judged by the
    // present header, line and period.
    buttonStates();
    return ProcedureWindow::TakeFieldEvent();
  }

  Level TakeAccepted() override {
    // The base class handles the event first, and its level is what this method returns. Warehouse
    // and year are only stored below; the month entry and the lookup button are what read the
    // period and reload the lists.
    const Level level = ProcedureWindow::TakeAccepted();
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    else if (fieldIs("?GLO:BODEGA")) GLO::BODEGA.set(loc_.bodega.str());
    else if (fieldIs("?GLO:ANO")) GLO::ANO.set(loc_.ano.str());
    else if (fieldIs("?GLO:MES")) monthEntered();
    else if (fieldIs("?CallLookup")) periodLookup();
    else if (fieldIs("?Refrescar")) frame::setListFilter(*this, *headers_, FiltrarPeriodo());
    else if (fieldIs("?loc:buscar")) BuscarDocumento();
    else if (fieldIs("?List")) lineStock();
    else if (fieldIs("?Button13")) print();
    buttonStates();
    return level;
  }

  Level TakeNewSelection() override {
    if (fieldIs("?List")) {
      // The stock figure belongs to the line it was asked for. Moving to another line blanks it to
      // 0 until lineStock runs for that line.
      loc_.EXIST = 0;
      window().display();
    }
    const Level level = ProcedureWindow::TakeNewSelection();
    buttonStates();
    return level;
  }

  Level Ask() override {
    // The cost type of the warehouse, for the stock functions the forms call.
    qb40::Buffers& b = qb40::buffers();
    // The record is emptied before its key is set, so no field of a warehouse read earlier remains
    // in it.
    b.BDG = qb40::BDGRecord{};
    b.BDG.COMPANIA = GLO::CIAUSR.get().str();
    b.BDG.BODEGA = GLO::BODEGA.get().str();
    const bool found = qb40::managers().BDG.tryFetch("BDGLLAVE") == Level::Benign;
    // When the warehouse is not found, the global is emptied and does not keep the cost type of an
    // earlier one.
    GLO::TIPO_COSTO.set(found ? b.BDG.TIPO_COSTO.str() : std::string());
    return ProcedureWindow::Ask();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (const char* prefix : {"ART", "GCSS", "UNC", "VSV"}) OpenRelated(prefix);
    // Besides the tables behind the lists, this class reads MVF for the count lock, BDG for the
    // cost type and WDUM for the header total, so they are opened here too.
    for (db::TableManager* table : {&access.WDUM, &access.MVI, &access.MVM, &access.CAI, &access.TRA, &access.PRO,
                                    &access.UNI, &access.BDG, &access.MVF, &access.SAI}) {
      OpenTable(*table);
    }
    qb40::openRRU();
  }

  Level BeforeOpen() override {
    qb40::Buffers& b = qb40::buffers();
    // The window starts without a period: the CAI record, year and month are emptied together, so
    // the header range, the GLO variables and the entries agree. The update buttons stay disabled
    // until a period is chosen.
    b.CAI = qb40::CAIRecord{};
    GLO::ANO.set("");
    GLO::MES.set("");
    syncLocals();
    b.MVM.COMPANIA = GLO::CIAUSR.get().str();
    b.MVM.BODEGA = GLO::BODEGA.get().str();
    b.MVI.COMPANIA = GLO::CIAUSR.get().str();
    b.MVI.BODEGA = GLO::BODEGA.get().str();
    // Year and month are empty at this point, so the call only resets the lock and returns before
    // it queries anything.
    BloqueoInventarioFisico();
    return Level::Benign;
  }

  Level AfterOpen() override {
    const int building = static_cast<int>(frame::numericVariable("Velt1:BrwMVI", "Ver construccion de Saldos", "0"));
    stockTrace_ = static_cast<int>(frame::numericVariable("Velt1:BrwMVIe", "Ver calculo de Existencias", "0"));
    frame::numericVariable("PAF:Ver_Exist", "Ver Existencias 3-Total del Periodo", "0");
    BloqueoInventarioFisico();
    // Either switch alone starts the log, and their sum is its level: 0 and 1 give 1, while 0 and
    // 0 start none. The stock switch is also kept, since lineStock and its query need it later.
    const int logSwitch = building + stockTrace_;
    if (logSwitch != 0) {
      log_.IniciarLogProceso(frame::logHeading(frame().name().display, "Registro de Transacciones de Inventarios"),
                             logSwitch);
    }
    buttonStates();
    return Level::Benign;
  }

  void SetupBrowses() override {
    qb40::Managers& access = qb40::managers();
    headers_->AddSortOrder("MVILLAVE1");
    // The range reads its four values from the CAI buffer, so reading another period there and
    // resetting the window is enough to change the headers listed.
    headers_->AddRange(access.CAI,
                       ui::ColumnPairs{{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ANO", "ANO"}, {"MES", "MES"}});
    headers_->AddLocator(ui::LocatorKind::Entry, "?MVI:TRANS");
    headers_->AddJoin(access.TRA, "TRALLAVE", {{"COMPANIA", "COMPANIA"}, {"TRANS", "TRANS"}});
    headers_->AddJoin(access.PRO, "PROLLAVE", {{"IDTERCERO", "IDTERCERO"}});
    headers_->AddField("TRANS");
    headers_->AddField(access.TRA, "DESCRIPCION");
    headers_->AddField(access.TRA, "TIPO");
    headers_->AddField(access.TRA, "DB_CR");
    for (const char* column : {"F_TRANS", "DOCTO", "IDTERCERO"}) headers_->AddField(column);
    headers_->AddField(access.PRO, "RAZONSOCIAL");
    for (const char* column : {"COMPANIA", "BODEGA", "CNSMVI", "ANO", "MES"}) headers_->AddField(column);

    lines_->AddSortOrder("MVMLLAVE6");
    // The cast selects the overload that ties one list to another. The lines then follow the
    // selected header by company, warehouse and CNSMVI.
    lines_->AddRange(static_cast<ui::BrowseClass&>(*headers_),
                     ui::ColumnPairs{{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"CNSMVI", "CNSMVI"}});
    lines_->AddLocator(ui::LocatorKind::Entry, "?MVM:ARTICULO");
    lines_->AddJoin(access.ART, "ARTLLAVE", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ARTICULO", "ARTICULO"}});
    lines_->AddJoin(access.UNI, "UNILLAVE", {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"UND", "UND"}});
    // The commercial unit is keyed by both unit codes, because its factor applies to a pair: the
    // same UNDCIAL may have another factor under a different UND.
    lines_->AddJoin(access.UNC, "UNCLLAVE",
                    {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"UND", "UND"}, {"UNDCIAL", "UNDCIAL"}});
    for (const char* column : {"ARTICULO", "CRONOLOGIA", "PRIORIDAD", "TRANS", "Q_MVMES", "DB_CR", "UND", "UNDCIAL",
                               "COSTO", "COSTO_TOTAL", "LOTENROINTERNO"}) {
      lines_->AddField(column);
    }
    // Bound to a variable and not to a table column. SetQueueRecord sets it to 0 for each row.
    lines_->AddField(ui::Binding(loc_.EXISTLOTE));
    for (const char* column : {"CCOSTO", "UBICACION", "AREA", "DPTO", "GRUPO", "SUBGRUPO", "PROYECTO", "SECCION",
                               "SUCURSAL", "CNSMVI", "DB_CR", "COMPANIA", "BODEGA", "CANTIDAD", "ANO", "MES",
                               "BODEGA"}) {
      lines_->AddField(column);
    }
    // Unseen: put back into their variables when a row is chosen.
    lines_->AddField(access.ART, "F_ULTTRANS");
    lines_->AddField(ui::Binding(loc_.DSCUNIB));
    lines_->AddField(ui::Binding(loc_.DSCUNIC));
    lines_->AddField(ui::Binding(loc_.FACTOR));
    lines_->AddField(access.ART, "DESCRIPCION");
    // Has no column of its own, but print hands it on for the current line.
    lines_->AddField("CNSMVM");
  }

  void BeforeKill() override { log_.MostrarLogProceso(0); }

  // Runs ahead of each numbered procedure and settles which request it really gets. lastRequest_
  // keeps what the user asked for, even if the form is then opened for viewing only.
  void BeforeRun(unsigned short number, ui::Request& asked) override {
    lastRequest_ = asked;
    // The copy must be taken before the form can touch the buffer; AfterRun compares against it,
    // and a changed line's old values are read from it.
    before_ = qb40::buffers().MVM;
    hasLines_ = false;
    request = asked;
    if (number == kHeaderForm) VerificarLineasDocumento();
    // A header that has lines can be viewed but not changed or deleted. An insert keeps its
    // request, whatever the check found under the old selection.
    if (number == kHeaderForm && asked != ui::Request::Insert && hasLines_) request = ui::Request::View;
  }

  // Only a completed line form can lead to a recomputation. A delete recomputes without a
  // comparison, since the buffer may still equal the copy. Otherwise the line must differ:
  // quantity 5 saved again as 5 does nothing, 5 saved as 6 recomputes.
  void AfterRun(unsigned short number, ui::Request, ui::Response answer) override {
    if (number != kLineForm || answer != ui::Response::Completed) return;
    const qb40::MVMRecord& after = qb40::buffers().MVM;
    if (lastRequest_ == ui::Request::Delete || !sameRow(qb40::managers().MVM.table(), &before_, &after)) {
      ActualizarSaldos();
    }
  }

 private:
  void syncLocals() {
    loc_.bodega = GLO::BODEGA.get().str();
    loc_.ano = GLO::ANO.get().str();
    loc_.mes = GLO::MES.get().str();
    loc_.compania = GLO::CIAUSR.get().str();
  }

  // Starts from all six buttons enabled and then only takes away, so the result does not depend on
  // earlier calls and the order of the tests below does not matter.
  void buttonStates() {
    ui::Window& w = window();
    const qb40::Buffers& b = qb40::buffers();
    for (const char* button : kUpdateButtons) w.enable(button);
    // True only when both parts are blank; a year without a month does not count as having no
    // period.
    const bool noPeriod = clip(GLO::ANO.get().str()).empty() && clip(GLO::MES.get().str()).empty();
    // A non-blank CERRADO on the period disables all six buttons, just as a missing period does.
    if (noPeriod || !clip(b.CAI.CERRADO.str()).empty()) {
      for (const char* button : kUpdateButtons) w.disable(button);
    }
    if (clip(b.MVI.TRANS.str()).empty() || headers_->current() == nullptr) {
      // Insert for headers is left out of this list, because a first header must be possible while
      // none is selected. Inserting a line, in contrast, needs a header to belong to.
      for (const char* button : {"?Change:3", "?Delete:3", "?Insert", "?Change", "?Delete"}) w.disable(button);
    }
    if (clip(b.MVM.ARTICULO.str()).empty() || lines_->current() == nullptr) {
      for (const char* button : {"?Change", "?Delete"}) w.disable(button);
    }
  }

  // The physical-count lock: while count rows stand for the period, the six
  // update buttons are hidden. A lock that cannot be checked locks.
  void BloqueoInventarioFisico() {
    ui::Window& w = window();
    // Only the buttons this lock hid itself are shown again. One that was hidden for another
    // reason is not in the list and stays hidden.
    for (const std::string& button : lockHidden_) w.unhide(button);
    lockHidden_.clear();
    locked_ = false;
    const std::string year = clip(GLO::ANO.get().str());
    const std::string month = clip(GLO::MES.get().str());
    // Count rows are looked for only in a full period. With either part blank, the lock has
    // already been lifted above and no query is sent.
    if (year.empty() || month.empty()) return;
    db::TableManager& counts = qb40::managers().MVF;
    const std::string statement = "SELECT * FROM MVF  WHERE  MVF.COMPANIA = " + literal(GLO::CIAUSR.get().str()) +
                                  " AND " + " MVF.BODEGA = " + literal(GLO::BODEGA.get().str()) + " AND " +
                                  " MVF.ANO = " + literal(GLO::ANO.get().str()) + " AND " +
                                  " MVF.MES = " + literal(GLO::MES.get().str());
    const bool checked = frame::runStatement(counts, statement);
    // The statement ran and no count row could be read, so the buttons stay visible.
    if (checked && counts.next() != Level::Benign) {
      w.display();
      return;
    }
    locked_ = true;
    // The message states that count rows exist, so it is shown only when one was read. If the
    // statement itself failed, the buttons are hidden without it.
    if (checked) {
      ui::message("Para el periodo " + GLO::ANO.get().str() + GLO::MES.get().str() +
                      " hay inventario fisico cargado, no es posible procesar Movimientos",
                  "Revise", ui::Icon::Stop);
    }
    OcultarBotonesActualizacion();
    w.display();
  }

  void OcultarBotonesActualizacion() {
    ui::Window& w = window();
    for (const char* button : kUpdateButtons) {
      const int number = w.number(button);
      // Skips a control that the window does not have (number 0) and one already hidden. Recording
      // the latter would make the next unlock reveal a button that this lock never hid.
      if (number != 0 && !w.control(number)->state.hidden) {
        w.hide(button);
        lockHidden_.emplace_back(button);
      }
    }
  }

  // The base condition of both the refresh and the search. The refresh button sets it alone, which
  // drops any search condition added earlier.
  std::string FiltrarPeriodo() const {
    return frame::joinConditions({" COMPANIA = " + literal(clip(GLO::CIAUSR.get().str())),
                                  " BODEGA = " + literal(clip(GLO::BODEGA.get().str())),
                                  " ANO = " + literal(clip(GLO::ANO.get().str())),
                                  " MES = " + literal(clip(GLO::MES.get().str()))});
  }

  void BuscarDocumento() {
    // Upper case on both sides makes the comparison independent of how the choice is written. With
    // "Proveedor" and "900", the period's condition is extended by a prefix test of IDTERCERO
    // against 900.
    const std::string by = upper(clip(loc_.BUSCARPOR));
    const std::string prefix = clip(loc_.BUSCAR.str());
    std::string filter = FiltrarPeriodo();
    if (by == "DOCUMENTO") filter += " AND " + frame::likePrefix("DOCTO", prefix);
    else if (by == "PROVEEDOR") filter += " AND " + frame::likePrefix("IDTERCERO", prefix);
    else return;
    // The filter is built anew from the period each time, so a second search replaces the first
    // and does not narrow it further.
    frame::setListFilter(*this, *headers_, filter);
  }

  // The period of the typed month: read by its key; when there is none, the
  // period lookup. The key takes the company, warehouse and year of the
  // window, so a typed period is found without the lookup.
  frame::CodedEntry periodEntry() {
    // One description serves both the typed month and the lookup button: its parts prepare the CAI
    // key, fetch by it, and copy the period found into GLO. It captures this window, so it must
    // not outlive it.
    return {"?GLO:MES", kPeriods, [this] { preparePeriodKey(); },
            [] { return qb40::managers().CAI.tryFetch("CAILLAVE") == Level::Benign; },
            [] {
              const qb40::CAIRecord& period = qb40::buffers().CAI;
              GLO::ANO.set(period.ANO.str());
              GLO::MES.set(period.MES.str());
            }};
  }

  void monthEntered() {
    // The typed month has to be in GLO first, because preparePeriodKey builds the key from there
    // and not from the entry's variable.
    GLO::MES.set(loc_.mes.str());
    // Without an accepted period the method ends here, and the lists, the lock and the line buffer
    // are not refreshed.
    if (frame::enterCode(*this, periodEntry()) != Level::Benign) return;
    periodChanged();
  }

  void periodLookup() {
    // The outcome is not tested: whatever was picked, the lists are reloaded for the period GLO
    // holds afterwards.
    frame::pickCode(*this, periodEntry());
    periodChanged();
  }

  void preparePeriodKey() {
    qb40::CAIRecord& period = qb40::buffers().CAI;
    period.COMPANIA = GLO::CIAUSR.get().str();
    period.BODEGA = GLO::BODEGA.get().str();
    period.ANO = GLO::ANO.get().str();
    period.MES = GLO::MES.get().str();
  }

  // Carries a new period to everything that depends on it. The entry variables come first, as the
  // lock check redraws the window; the lock is settled before Reset reloads the lists.
  void periodChanged() {
    qb40::Buffers& b = qb40::buffers();
    syncLocals();
    // The line buffer gets the period as well, matching the company and warehouse that BeforeOpen
    // placed there.
    b.MVM.ANO = GLO::ANO.get().str();
    b.MVM.MES = GLO::MES.get().str();
    BloqueoInventarioFisico();
    Reset(true);
  }

  void lineStock() {
    const qb40::MVMRecord& line = qb40::buffers().MVM;
    drom::StockQueryGroup& group = drom::stockQueryGroup();
    // lineStock and ActualizarSaldos obtain the query group from the same function, so each fills
    // it for its own purpose before passing it on. Skipping this step could leave the values of an
    // earlier call in it.
    drom::fillForRow(group, line, true);
    loc_.EXIST = drom::VEREXIST(line.BODEGA.str(), line.ARTICULO.str(), line.ANO.str(), line.MES.str(), group, 0,
                                static_cast<std::uint8_t>(stockTrace_));
    window().display();
  }

  void print() {
    qb40::Buffers& b = qb40::buffers();
    qb40::Managers& access = qb40::managers();
    // Nothing is printed without a selected header that has a positive CNSMVI.
    if (headers_->current() == nullptr || b.MVI.CNSMVI <= 0) return;
    GLO::CNSMVI.set(std::to_string(b.MVI.CNSMVI));
    // Left empty when no line is selected, so the number of a line printed earlier does not remain
    // in the global.
    GLO::CNSMVM.set(lines_->current() != nullptr ? std::to_string(b.MVM.CNSMVM) : std::string());
    b.TRA.COMPANIA = GLO::CIAUSR.get().str();
    b.TRA.TRANS = b.MVI.TRANS.str();
    // A failed fetch clears the record, because the text below would otherwise join this code to
    // the description of another transaction. Code "EA" with description "Compra" gives "EA
    // Compra".
    if (access.TRA.tryFetch("TRALLAVE") != Level::Benign) access.TRA.clearRecord();
    GLO::DESTRA.set(clip(b.MVI.TRANS.str()) + " " + clip(b.TRA.DESCRIPCION.str()));
    b.PRO.IDTERCERO = b.MVI.IDTERCERO.str();
    if (access.PRO.tryFetch("PROLLAVE") != Level::Benign) access.PRO.clearRecord();
    GLO::TERCERO.set(clip(b.MVI.IDTERCERO.str()) + " " + clip(b.PRO.RAZONSOCIAL.str()));
    RptMVI();
  }

  // Whether the header about to be changed or deleted has lines. A check
  // that fails counts as "has lines", so the header stays as it is.
  void VerificarLineasDocumento() {
    qb40::Buffers& b = qb40::buffers();
    db::TableManager& lines = qb40::managers().MVM;
    // The whole record is copied before the statement, since next() below overwrites the buffer
    // that the selected line lives in.
    const qb40::MVMRecord kept = b.MVM;
    // Both the period from GLO and the header's own TRANS and CNSMVI narrow the search, so a line
    // counts only if it belongs to this header within the period on screen.
    const std::string statement = "SELECT * FROM MVM WHERE MVM.COMPANIA = " + literal(GLO::CIAUSR.get().str()) +
                                  " AND " + "MVM.BODEGA = " + literal(GLO::BODEGA.get().str()) + " AND " +
                                  "MVM.ANO = " + literal(GLO::ANO.get().str()) + " AND " +
                                  "MVM.MES = " + literal(GLO::MES.get().str()) + " AND " +
                                  "MVM.TRANS = " + literal(b.MVI.TRANS.str()) + " AND " +
                                  "MVM.CNSMVI = " + literal(std::to_string(b.MVI.CNSMVI));
    if (!frame::runStatement(lines, statement, frame::StatementStop::FileErrorOnly)) hasLines_ = true;
    else if (lines.next() == Level::Benign) hasLines_ = true;
    // The check reads through the lines' buffer: the selected line stays.
    b.MVM = kept;
  }

  // Recomputes the stock balances after a line was stored or deleted. It relies on BeforeRun
  // having set lastRequest_ and before_, and on the MVM buffer still holding the line that the
  // form worked on.
  void ActualizarSaldos() {
    drom::TraQueue LQTRA;
    drom::TrcQueue LQTRC;
    drom::SaiQueue LQSAI;
    drom::MvmQueue LQMVM;
    drom::StockQueryGroup& group = drom::stockQueryGroup();
    group.clear();
    // Only a change has an old version that matters beside the new one, for example when the
    // article was replaced. For an insert or a delete the group stays empty.
    if (lastRequest_ == ui::Request::Change) drom::fillForLine(group, before_);
    // 1 stands for insert, 2 for change and 3 for whatever is left, which after a line form means
    // delete.
    const std::uint8_t kind = lastRequest_ == ui::Request::Insert   ? 1
                              : lastRequest_ == ui::Request::Change ? 2
                                                                    : 3;
    const qb40::MVMRecord& line = qb40::buffers().MVM;
    // Inside the line form's posting: a failed recomputation undoes the line,
    // and so needs no level of its own.
    std::optional<drom::detail::RecomputeInCallersLevel> joined;
    // Built only if a posting is open, and held until the method returns, so it covers the whole
    // SALDOARTAB call. Declaring it inside the if would end it before the recomputation starts.
    if (frame::postingOpen()) joined.emplace();
    if (drom::SALDOARTAB(kind, group, LQTRA, LQTRC, LQSAI, LQMVM, 0, line.BODEGA.str(), line.ANO.str(),
                         line.MES.str()) != Level::Benign) {
      // Marks the posting as failed and returns normally; the line and its balances then stand or
      // fall together.
      frame::failPosting();
    }
  }

  Locals& loc_;
  // Neither pointer owns its list: both lists are local to runBrwMVI, and the pointers are null
  // until attach.
  HeaderList* headers_ = nullptr;
  LineList* lines_ = nullptr;
  frame::ActivityLog log_;
  int stockTrace_ = 0;
  // The request as the user made it, kept from BeforeRun so that AfterRun and ActualizarSaldos can
  // still tell insert, change and delete apart.
  ui::Request lastRequest_ = ui::Request::None;
  // The line as it was before the last numbered run: one per window, so two
  // browses on two threads never overwrite each other's.
  qb40::MVMRecord before_;
  // Result of the latest line check. BeforeRun clears it each time, because the check only ever
  // sets it to true.
  bool hasLines_ = false;
  bool locked_ = false;
  // Names of the buttons hidden by the count lock, emptied each time the lock is evaluated again.
  std::vector<std::string> lockHidden_;
};

void runBrwMVI() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // Declared first because the window's bindings and the line list refer to these variables.
    // Locals are destroyed in reverse order, so the variables outlast everything that points at
    // them.
    Locals loc;
    // Table fields such as MVI:TRANS come from the three records, and the LOC: names tie controls
    // to the variables above. A use without a binding here would have no value behind it.
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.MVI)
                                   .record(access.MVM)
                                   .record(access.ART)
                                   .local("LOC:Bodega", loc.bodega)
                                   .local("LOC:Ano", loc.ano)
                                   .local("LOC:Mes", loc.mes)
                                   .local("LOC:Compania", loc.compania)
                                   .local("LOC:EXIST", loc.EXIST)
                                   .local("LOC:TOTAL", loc.TOTAL)
                                   .local("LOC:DSCUNIB", loc.DSCUNIB)
                                   .local("LOC:DSCUNIC", loc.DSCUNIC)
                                   .local("LOC:FACTOR", loc.FACTOR)
                                   .local("LOC:BUSCARPOR", loc.BUSCARPOR)
                                   .local("LOC:BUSCAR", loc.BUSCAR));
    BrwMVIWindow manager(window, loc);
    HeaderList headers(manager, "?Browse:1", access.MVI);
    LineList lines(manager, loc);
    // Has to come before Run, which needs both lists in place to set them up.
    manager.attach(headers, lines);
    manager.Run();
  });
}

// Ties the procedure's name, title and group to runBrwMVI, so it can be started through its export
// as well as by a direct call.
const frame::Export kBrwMVI{frame::ProcedureName("BrwMVI"), &runBrwMVI, "Movimiento de Inventarios",
                            "Inventarios"};

}  // namespace

// The direct way in for other code; it runs the same function as the export.
void BrwMVI() { runBrwMVI(); }

}  // namespace velt1::transactions
