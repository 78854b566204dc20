/*
 * Shows inventory movement lines in a browse with two orders and, for the line at hand, its
 * descriptions, units, stock and voucher. LineList reads the related rows of each line into table
 * buffers, which the lookup windows use too, and copies what is needed into Locals, to which
 * browse fields and window strings are bound. SlcMVMWindow keeps the period in GLO:ANO and
 * GLO:MES, in the CAI buffer and in the browse filter, and these belong together when the list is
 * reset. The list has to be attached to the window before Run.
 */
#include "transactions/SlcMVM.h"

#include <string>

#include "frame/exports.h"
#include "frame/sql_conventions.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/text.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"

namespace velt1::transactions {
namespace {

using Kind = ui::ControlKind;

// The order has to match the AddField calls in SetupBrowses: ten fields of the line fill places 0
// to 9, the computed stock place 10 and CNSMVI place 11. A column put in before the stock also
// moves kStockColumn.
constexpr ui::ListColumnDef kColumns[] = {
    {.header = "Articulo", .picture = "@s16"},
    {.header = "Fecha Transacción", .picture = "@d6."},
    {.header = "Cronologia", .picture = "@s8"},
    {.header = "Prioridad de transaacion", .picture = "@s2"},
    {.header = "Trans", .picture = "@s2"},
    {.header = "Cantidad", .picture = "@n12.2"},
    {.header = "Bodega", .picture = "@s4", .group = "Unidades"},
    {.header = "Cial", .picture = "@s4", .group = "Unidades"},
    {.header = "Unitario", .picture = "@n18.6", .group = "Costo"},
    {.header = "Total", .picture = "@n15.2", .group = "Costo"},
    {.header = "Existencia", .picture = "@n-10.2"},
    {.header = "cns", .picture = "@s16"},
};
constexpr int kStockColumn = 10;  // 0-based place of "Existencia"

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .name = "?Periodo:Prompt", .text = "Período :"},
    {.kind = Kind::String, .name = "?GLO:ANO", .use = "GLO:ANO", .picture = "@s4"},
    {.kind = Kind::Entry, .name = "?GLO:MES", .use = "GLO:MES", .picture = "@s2"},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "..."},
    {.kind = Kind::Prompt, .name = "?Bodega:Prompt", .text = "Bodega :"},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "GLO:BODEGA", .picture = "@s2"},
    {.kind = Kind::List, .name = "?Browse:1", .columns = kColumns, .rows = 10},
    {.kind = Kind::Button, .name = "?Select:2", .text = "&Seleccionar"},
    {.kind = Kind::Sheet, .name = "?CurrentTab"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "Por Articulo", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?MVM:ARTICULO:Prompt", .text = "Articulo :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "MVM:ARTICULO", .picture = "@s16", .tip = "Código del Articulo", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "MVM:MCPCNS", .picture = "@s40", .parent = "?Tab:1"},
    {.kind = Kind::Tab, .name = "?Tab:2", .text = "Por Transaccion", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?MVM:TRANS:Prompt", .text = "Transaccion :", .parent = "?Tab:2"},
    {.kind = Kind::Entry, .use = "MVM:TRANS", .picture = "@s2", .tip = "TRANSACION", .parent = "?Tab:2"},
    {.kind = Kind::String, .use = "LOC:DSCART", .picture = "@s60"},
    {.kind = Kind::String, .use = "ART:F_ULTTRANS", .picture = "@d6."},
    {.kind = Kind::Prompt, .name = "?LOC:DSCTRA:Prompt", .text = "Transaccion :"},
    {.kind = Kind::String, .use = "LOC:DSCTRA", .picture = "@s60"},
    {.kind = Kind::Prompt, .name = "?LOC:DSCUNIB:Prompt", .text = "Unidad Bodega :"},
    {.kind = Kind::String, .use = "LOC:DSCUNIB", .picture = "@s30"},
    {.kind = Kind::Prompt, .name = "?LOC:DSCUNIC:Prompt", .text = "Cial :"},
    {.kind = Kind::String, .use = "LOC:DSCUNIC", .picture = "@s30"},
    {.kind = Kind::String, .use = "LOC:FACTOR", .picture = "@n11.5"},
    {.kind = Kind::Prompt, .name = "?LOS:DSCPRO:Prompt", .text = "Proveedor :"},
    {.kind = Kind::String, .use = "LOS:DSCPRO", .picture = "@s60"},
    {.kind = Kind::Prompt, .name = "?MVM:DOCTO:Prompt", .text = "Documento :"},
    {.kind = Kind::String, .use = "MVM:DOCTO", .picture = "@s16"},
    {.kind = Kind::Group, .name = "?Contabilizacion", .text = "Contabilizacion"},
    {.kind = Kind::String, .use = "MCP:ANO", .picture = "@s4", .parent = "?Contabilizacion"},
    {.kind = Kind::String, .use = "MCP:MES", .picture = "@s2", .parent = "?Contabilizacion"},
    {.kind = Kind::String, .use = "MCP:FECHACTABLE", .picture = "@d6.", .parent = "?Contabilizacion"},
    {.kind = Kind::String, .use = "MCP:COMPROBANTE", .picture = "@s20", .parent = "?Contabilizacion"},
    {.kind = Kind::String, .use = "MCP:DOCUMENTO", .picture = "@s20", .parent = "?Contabilizacion"},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Movimiento de Inventarios ", .controls = kControls};

// Place of the period lookup in the procedures list set by the constructor, counted from 1; Run
// takes this number, not the procedure itself.
constexpr unsigned short kPeriods = 1;

// What the window shows of the selected line besides its columns.
struct Locals {
  double stock = 0;
  Text<60> item;
  Text<60> transaction;
  Text<40> warehouseUnit;
  Text<30> commercialUnit;
  Text<60> thirdParty;
  double factor = 0;
  // The company that ranges the order by transaction type: a whole company
  // code, so that longer codes than two characters still list their lines.
  Text<20> company;
};

std::string company() { return clip(GLO::CIAUSR.get().str()); }
std::string warehouse() { return clip(GLO::BODEGA.get().str()); }

// Reads a row by key into its buffer; the buffer is cleared when none.
void readOrClear(db::TableManager& table, std::string_view key) {
  // Callers fill the key first, so after a failed read the buffer could still hold that key;
  // clearing it makes the values copied next come from an empty record.
  if (table.tryFetch(key) != Level::Benign) table.clearRecord();
}

// The browse over MVM: ValidateRecord decides whether a line is listed, and SetQueueRecord reads
// its related rows and computes its stock, so each row filled costs six keyed reads and one call
// of VEREXIST.
class LineList : public ui::BrowseClass {
 public:
  LineList(ui::WindowManager& manager, Locals& locals)
      : BrowseClass(manager, "?Browse:1", qb40::managers().MVM), locals_(locals) {}

  // Only the lines of the current warehouse and working period.
  ui::RecordStatus ValidateRecord() override {
    const qb40::MVMRecord& line = b_.MVM;
    // The filter set by filterPeriod asks for the same warehouse and period; this test repeats it
    // on the row in the buffer. The company is not compared here, as both sort orders range on it.
    if (line.BODEGA.str() != GLO::BODEGA.get().str()) return ui::RecordStatus::Filtered;
    // Year and month are joined and compared as one text: 2024 and 03 give 202403. While the
    // period is empty, as it is after opening, only a line with an empty period of its own could
    // pass.
    if (line.ANO.str() + line.MES.str() != GLO::ANO.get().str() + GLO::MES.get().str()) {
      return ui::RecordStatus::Filtered;
    }
    return BrowseClass::ValidateRecord();
  }

  // Everything bound to the row is filled before the base call at the end: the locals, and the ART
  // and MCP buffers that SetupBrowses adds fields from directly. Each lookup starts from a fresh
  // record, so no value of the previous line's row can end up in this one.
  void SetQueueRecord(ui::BrowseRow& row) override {
    qb40::Managers& access = qb40::managers();
    const qb40::MVMRecord& line = b_.MVM;
    b_.PRO = qb40::PRORecord{};
    b_.PRO.IDTERCERO = line.IDTERCERO.str();
    readOrClear(access.PRO, "PROLLAVE");
    locals_.thirdParty = cutCodePoints(b_.PRO.RAZONSOCIAL.str(), 60);

    b_.ART = qb40::ARTRecord{};
    b_.ART.COMPANIA = company();
    b_.ART.BODEGA = warehouse();
    b_.ART.ARTICULO = line.ARTICULO.str();
    readOrClear(access.ART, "ARTLLAVE");
    locals_.item = b_.ART.DESCRIPCION.str();

    b_.TRA = qb40::TRARecord{};
    b_.TRA.COMPANIA = company();
    b_.TRA.TRANS = line.TRANS.str();
    readOrClear(access.TRA, "TRALLAVE");
    locals_.transaction = b_.TRA.DESCRIPCION.str();

    b_.UNI = qb40::UNIRecord{};
    b_.UNI.COMPANIA = company();
    b_.UNI.BODEGA = warehouse();
    b_.UNI.UND = line.UND.str();
    readOrClear(access.UNI, "UNILLAVE");
    locals_.warehouseUnit = b_.UNI.DESCRIPCION.str();

    // The factor belongs to a pair of units, so this key needs both the warehouse unit and the
    // commercial one.
    b_.UNC = qb40::UNCRecord{};
    b_.UNC.COMPANIA = company();
    b_.UNC.BODEGA = warehouse();
    b_.UNC.UND = line.UND.str();
    b_.UNC.UNDCIAL = line.UNDCIAL.str();
    readOrClear(access.UNC, "UNCLLAVE");
    locals_.commercialUnit = b_.UNC.DESCRIPCION.str();
    locals_.factor = b_.UNC.FACTOR;

    drom::StockQueryGroup& group = drom::stockQueryGroup();
    // The group is reached by reference: fillForRow has to load it from this line before VEREXIST
    // is given it, or the stock would be worked out with the values of an earlier row.
    drom::fillForRow(group, line, true);
    locals_.stock = drom::VEREXIST(line.BODEGA.str(), line.ARTICULO.str(), line.ANO.str(), line.MES.str(), group);

    b_.MCP = qb40::MCPRecord{};
    b_.MCP.COMPANIA = company();
    b_.MCP.MCPCNS = line.MCPCNS.str();
    readOrClear(access.MCP, "MCPLLAVE");

    BrowseClass::SetQueueRecord(row);
    // Done after the base call, so that the row's cells are there to colour; the size test keeps
    // the index in bounds, as place 10 needs at least 11 cells. A stock of -0.5 turns red, 0 does
    // not.
    if (row.cells.size() > kStockColumn && locals_.stock < 0) {
      row.cells[kStockColumn].colours.text = ui::rgb(255, 0, 0);
    }
  }

 private:
  qb40::Buffers& b_ = qb40::buffers();
  Locals& locals_;
};

class SlcMVMWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  SlcMVMWindow(ui::Window& window, Locals& locals) : ProcedureWindow("SlcMVM", window), locals_(locals) {
    SecureControls({"?GLO:ANO", "?GLO:BODEGA", "?GLO:MES", "?CallLookup", "?Select:2", "?MVM:ARTICULO",
                    "?MVM:TRANS", "?Close", "?Help"});
    procedures = {&tova1::SLCCAIG};
  }

  // Has to be called before Run: SetupBrowses and filterPeriod use lines_ without testing it, and
  // it is null until this point.
  void attach(LineList& lines) {
    lines_ = &lines;
    AddBrowse(lines, {.select = "?Select:2"});
  }

  Level TakeAccepted() override {
    // The month returns its own level and skips the base handling; the two buttons do their work
    // and then go on to the base.
    if (fieldIs("?GLO:MES")) return monthEntered();
    if (fieldIs("?CallLookup")) periodLookupPressed();
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("ART");
    OpenRelated("UNI");
    for (db::TableManager* table :
         {&access.MVM, &access.TRA, &access.UNC, &access.PRO, &access.MCP, &access.CAI, &access.BDG}) {
      OpenTable(*table);
    }
  }

  Level AfterOpen() override {
    // CAI is emptied together with the two period globals because the item order takes its range
    // from this buffer; otherwise a row left by an earlier read would decide which lines are
    // listed.
    b_.CAI = qb40::CAIRecord{};
    GLO::ANO.set("");
    GLO::MES.set("");
    locals_.company = company();
    b_.MVM.COMPANIA = company();
    b_.MVM.BODEGA = warehouse();
    // The stock of every row is computed with this warehouse's cost type.
    b_.BDG = qb40::BDGRecord{};
    b_.BDG.COMPANIA = company();
    b_.BDG.BODEGA = warehouse();
    readOrClear(qb40::managers().BDG, "BDGLLAVE");
    GLO::TIPO_COSTO.set(b_.BDG.TIPO_COSTO.str());
    window().display();
    return Level::Benign;
  }

  void SetupBrowses() override {
    qb40::Managers& access = qb40::managers();
    LineList& list = *lines_;
    filterPeriod();
    list.AddSortOrder("MVMLLAVE5", "?Tab:1");
    // The range values come from the CAI buffer, so the row it holds decides the lines of the item
    // order.
    list.AddRange(access.CAI, {{"COMPANIA", "COMPANIA"}, {"BODEGA", "BODEGA"}, {"ANO", "ANO"}, {"MES", "MES"}});
    list.AddLocator(ui::LocatorKind::Entry, "?MVM:ARTICULO");
    list.AddSortOrder("MVMLLAVE1", "?Tab:2");
    list.AddRange("COMPANIA", ui::Binding(locals_.company));
    list.AddLocator(ui::LocatorKind::Entry, "?MVM:TRANS");
    for (const char* column : {"ARTICULO", "F_TRANS", "CRONOLOGIA", "PRIORIDAD", "TRANS", "Q_MVMES", "UND",
                               "UNDCIAL", "COSTO", "COSTO_TOTAL"}) {
      list.AddField(column);
    }
    list.AddField(ui::Binding(locals_.stock));
    list.AddField("CNSMVI");
    // This field and those after it have no column in the list; the window shows them through
    // strings of its own.
    list.AddField(ui::Binding(locals_.item));
    list.AddField(ui::Binding(locals_.transaction));
    list.AddField(ui::Binding(locals_.warehouseUnit));
    list.AddField(ui::Binding(locals_.commercialUnit));
    list.AddField(ui::Binding(locals_.thirdParty));
    list.AddField(ui::Binding(locals_.factor));
    list.AddField(access.ART, "F_ULTTRANS");
    for (const char* column : {"DOCUMENTO", "COMPROBANTE", "ANO", "MES", "FECHACTABLE"}) {
      list.AddField(access.MCP, column);
    }
  }

 private:
  // The period row of the whole key on the screen: the sign-on company and
  // warehouse, the working year and the month given.
  void preparePeriod() {
    b_.CAI.COMPANIA = company();
    b_.CAI.BODEGA = warehouse();
    b_.CAI.ANO = GLO::ANO.get().str();
    b_.CAI.MES = GLO::MES.get().str();
  }

  Level monthEntered() {
    const ui::Control* entry = window().control("?GLO:MES");
    const bool required = entry != nullptr && entry->state.required;
    if (!clip(GLO::MES.get().str()).empty() || required) {
      // Kept because preparing the key, the read and the lookup can all write to the buffer that
      // ranges the item order.
      const qb40::CAIRecord before = b_.CAI;
      preparePeriod();
      if (qb40::managers().CAI.tryFetch("CAILLAVE") != Level::Benign) {
        preparePeriod();
        if (Run(kPeriods, ui::Request::Select) != ui::Response::Completed) {
          // The list keeps the period it shows.
          b_.CAI = before;
          window().select("?GLO:MES");
          return Level::Notify;
        }
        GLO::MES.set(b_.CAI.MES.str());
      }
    }
    filterPeriod();
    Reset(false);
    return Level::Benign;
  }

  void periodLookupPressed() {
    preparePeriod();
    // Year and month are both taken here; the year has no other way to be entered in this window,
    // as its control only displays it.
    if (Run(kPeriods, ui::Request::Select) == ui::Response::Completed) {
      GLO::MES.set(b_.CAI.MES.str());
      GLO::ANO.set(b_.CAI.ANO.str());
    }
    b_.MVM.COMPANIA = company();
    b_.MVM.BODEGA = warehouse();
    b_.MVM.ANO = GLO::ANO.get().str();
    b_.MVM.MES = GLO::MES.get().str();
    filterPeriod();
    Reset(true);
    window().display();
  }

  qb40::Buffers& b_ = qb40::buffers();
  Locals& locals_;
  LineList* lines_ = nullptr;

  // The lines of the warehouse and period, filtered by the database: the
  // order by transaction type ranges on the company alone, and rows of
  // other periods never reach the list.
  void filterPeriod() {
    // Has to be called again after a change of the period globals and before Reset, as the values
    // are written into the condition text at this moment. With 2024 and 03 on the screen, ANO is
    // compared with 2024 and MES with 03, each passed through FNSQLFMT first.
    lines_->SetFilter(frame::joinConditions({"BODEGA = " + drom::FNSQLFMT(warehouse()),
                                             "ANO = " + drom::FNSQLFMT(clip(GLO::ANO.get().str())),
                                             "MES = " + drom::FNSQLFMT(clip(GLO::MES.get().str()))}));
  }
};

void runSlcMVM() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // Declared first and so destroyed last: the window, its manager and the list all refer to it.
    Locals locals;
    // The names have to match the use texts in kControls, LOS:DSCPRO included; the three records
    // supply the MVM, ART and MCP fields.
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.MVM)
                                   .record(access.ART)
                                   .record(access.MCP)
                                   .local("GLO:ANO", GLO::ANO)
                                   .local("GLO:MES", GLO::MES)
                                   .local("GLO:BODEGA", GLO::BODEGA)
                                   .local("LOC:DSCART", locals.item)
                                   .local("LOC:DSCTRA", locals.transaction)
                                   .local("LOC:DSCUNIB", locals.warehouseUnit)
                                   .local("LOC:DSCUNIC", locals.commercialUnit)
                                   .local("LOC:FACTOR", locals.factor)
                                   .local("LOS:DSCPRO", locals.thirdParty));
    SlcMVMWindow manager(window, locals);
    LineList lines(manager, locals);
    manager.attach(lines);
    manager.Run();
  });
}

const frame::Export kSlcMVM{frame::ProcedureName("SlcMVM"), &runSlcMVM,
                            "Movimiento de Inventarios por Linea", "Inventarios"};

}  // namespace

void SlcMVM() { runSlcMVM(); }

}  // namespace velt1::transactions
