/*
 * Runs a window in which an item, a year and a month choose the balance rows of one list.
 * TakeAccepted sends each accepted control to its handler; the item entry and both lookup buttons
 * end in FiltroExistencia, which gives the list a new source and filter. The window, the list and
 * the lookups share the global record buffers, so a key has to be written there before a fetch
 * reads by it. The typed values and the stock of the row being built live in Locals, which both
 * the window's bindings and the list refer to.
 */
#include "transactions/ExistART.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "frame/coded_entry.h"
#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "frame/window_frame.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"

namespace velt1::transactions {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kPeriodGroup = "Al Periodo";
constexpr std::string_view kMovedGroup = "               Del Periodo";

// The columns follow the order of the AddField calls in SetupBrowses, so the two must change
// together. The sixth column, for example, shows the sixth field, the computed stock.
constexpr ui::ListColumnDef kColumns[] = {
    {.header = "Bodega", .picture = "@s2"},
    {.header = "Descripción", .picture = "@s40"},
    {.header = "Unidad", .picture = "@s4"},
    {.header = "Ano", .picture = "@s4", .group = kPeriodGroup},
    {.header = "Mes", .picture = "@s2", .group = kPeriodGroup},
    {.header = "Existencia", .picture = "@n-15.2"},
    {.header = "Cantidad Inicial", .picture = "@n-12.2", .group = kMovedGroup},
    {.header = "Existencia Periodo", .picture = "@n-12.2", .group = kMovedGroup},
};

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::List, .name = "?Browse:1", .columns = kColumns, .rows = 8},
    {.kind = Kind::Button, .name = "?Select:2", .text = "&Seleccionar"},
    {.kind = Kind::Sheet, .name = "?CurrentTab"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "Por Articulo ", .parent = "?CurrentTab"},
    {.kind = Kind::Prompt, .name = "?LOC:ARTICULO:Prompt", .text = "Articulo :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .use = "LOC:ARTICULO", .picture = "@s20", .tip = "Articulo :", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = "?Tab:1"},
    {.kind = Kind::Prompt, .name = "?Periodo:Prompt", .text = "Periodo :", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .name = "?LOC:ANO1", .use = "LOC:ANO1", .picture = "@s4", .tip = "Ano", .parent = "?Tab:1"},
    {.kind = Kind::Entry, .name = "?LOC:MES1", .use = "LOC:MES1", .picture = "@s20", .tip = "Mes", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?CallLookup:2", .text = "...", .parent = "?Tab:1"},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Existencia de Articulos", .controls = kControls};

// Each value is the position, counted from one, of its list in the procedures member: kItems is 1
// for SLCART and kPeriods is 2 for SLCCAIG.
enum Lookup : unsigned short { kItems = 1, kPeriods = 2 };

std::string company() { return clip(GLO::CIAUSR.get().str()); }
std::string warehouse() { return clip(GLO::BODEGA.get().str()); }

// The balance rows of the item: each shows the warehouse of the item row
// and its unit, and the stock at the end of the period.
class BalanceList : public ui::BrowseClass {
 public:
  // Only a reference to the stock is kept, so the variable behind it must outlive the list. The
  // list itself always browses the SAI table.
  BalanceList(ui::WindowManager& manager, double& stock)
      : BrowseClass(manager, "?Browse:1", qb40::managers().SAI), stock_(stock) {}

  void SetQueueRecord(ui::BrowseRow& row) override {
    qb40::Buffers& b = qb40::buffers();
    // Emptying the record first keeps values of the previous row's warehouse out of this lookup.
    b.BDG = qb40::BDGRecord{};
    b.BDG.COMPANIA = company();
    b.BDG.BODEGA = warehouse();
    if (qb40::managers().BDG.tryFetch("BDGLLAVE") != Level::Benign) qb40::managers().BDG.clearRecord();
    // Opening quantity plus the period's movement, rounded to two decimals: 100.10 + 5.256 =
    // 105.356, which becomes 10536 hundredths and then 105.36.
    stock_ = std::round((b.SAI.Q_INICIAL + b.SAI.EXIST) * 100.0) / 100.0;
    // The base call comes last because the list's fields include the BDG description and the stock
    // that were just set for this row.
    BrowseClass::SetQueueRecord(row);
  }

 private:
  double& stock_;
};

class ExistARTWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  // Declared apart from the window class because the bindings need these variables before the
  // window and its manager exist.
  struct Locals {
    Text<20> item;
    Text<4> year;
    Text<20> month;
    double stock = 0;
  };

  ExistARTWindow(ui::Window& window, Locals& locals) : ProcedureWindow("ExistART", window), locals_(locals) {
    SecureControls({"?Select:2", "?LOC:ARTICULO", "?CallLookup", "?LOC:ANO1", "?LOC:MES1", "?CallLookup:2",
                    "?Close", "?Help"});
    procedures = {&tova1::SLCART, &tova1::SLCCAIG, nullptr};
  }

  // The list's constructor needs the manager, so the manager receives the list afterwards. This
  // must happen before Run, since SetupBrowses dereferences the pointer.
  void attach(BalanceList& balances) {
    balances_ = &balances;
    AddBrowse(balances, {.select = "?Select:2"});
  }

  // The item and year entries return their handler's level at once, while the buttons do their
  // work and then go on to the base class.
  Level TakeAccepted() override {
    if (fieldIs("?LOC:ARTICULO")) return itemEntered();
    if (fieldIs("?CallLookup")) itemLookupPressed();
    if (fieldIs("?LOC:ANO1")) return yearEntered();
    if (fieldIs("?CallLookup:2")) periodLookupPressed();
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("ART");
    for (db::TableManager* table : {&access.BDG, &access.SAI, &access.CAI}) OpenTable(*table);
  }

  // The window starts on the current calendar month. The month is padded to two digits, so 3 is
  // held as "03", and the CAI key is filled with the same values.
  Level BeforeOpen() override {
    b_.ART.COMPANIA = company();
    const Date now = today();
    locals_.year = fmt::format("{:04}", yearOf(now));
    locals_.month = fmt::format("{:02}", monthOf(now));
    b_.CAI.COMPANIA = company();
    b_.CAI.BODEGA = warehouse();
    b_.CAI.ANO = locals_.year.str();
    b_.CAI.MES = clip(locals_.month.str());
    return Level::Benign;
  }

  Level AfterOpen() override {
    window().unhide("?CallLookup");
    window().display();
    return Level::Benign;
  }

  void SetupBrowses() override {
    qb40::Managers& access = qb40::managers();
    BalanceList& list = *balances_;
    list.AddSortOrder("SAILLAVE2");
    // The range is bound to the item variable itself, not to a copy of its present value.
    list.AddRange("ARTICULO", ui::Binding(locals_.item));
    list.AddLocator(ui::LocatorKind::Step, {}, "BODEGA");
    list.AddField(access.ART, "BODEGA");
    list.AddField(access.BDG, "DESCRIPCION");
    list.AddField(access.ART, "UND");
    list.AddField("ANO");
    list.AddField("MES");
    list.AddField(ui::Binding(locals_.stock));
    list.AddField("Q_INICIAL");
    list.AddField("EXIST");
    // A ninth field with no column of its own: kColumns has eight.
    list.AddField(access.ART, "DESCRIPCION");
  }

 private:
  void prepareItem() {
    b_.ART.COMPANIA = company();
    b_.ART.BODEGA = warehouse();
    b_.ART.ARTICULO = clip(locals_.item.str());
  }

  // The balances of the item in the entry for the period in the entries,
  // the period read as carried: a combination without a row in it shows its
  // latest earlier stock.
  void FiltroExistencia() {
    const std::string year = clip(locals_.year.str());
    const std::string month = clip(locals_.month.str());
    const std::string item = clip(locals_.item.str());
    // With any of the three entries blank, the list keeps the source and filter it had.
    if (year.empty() || month.empty() || item.empty()) return;
    const std::string filter = frame::joinConditions({
        "COMPANIA = " + drom::FNSQLFMT(company()),
        "BODEGA = " + drom::FNSQLFMT(warehouse()),
        "ARTICULO = " + drom::FNSQLFMT(item),
        "ANO = " + drom::FNSQLFMT(year),
        "MES = " + drom::FNSQLFMT(month),
    });
    // An unknown code shows no description rather than the last item's.
    prepareItem();
    if (qb40::managers().ART.fetch("ARTLLAVE") != Level::Benign) {
      // clearRecord empties the key along with the description, so the key is written again to
      // leave the entered item in the buffer.
      qb40::managers().ART.clearRecord();
      prepareItem();
    }
    // Source and filter are built from the same five values. If one changed without the other, the
    // filter could exclude the rows that the source supplies.
    balances_->SetSource(drom::periodBalances(company(), warehouse(), item, year, month));
    frame::setListFilter(*this, *balances_, filter);
  }

  // Joins the entry control, its lookup number and the three steps of a check: write the key,
  // fetch the row, copy the code back. Typing and the lookup button both use it.
  frame::CodedEntry itemEntry() {
    return {"?LOC:ARTICULO", kItems, [this] { prepareItem(); },
            [] { return qb40::managers().ART.tryFetch("ARTLLAVE") == Level::Benign; },
            [this] { locals_.item = b_.ART.ARTICULO.str(); }};
  }
  // Takes back the year alone, although the key also holds the month. The callers therefore deal
  // with the month themselves.
  frame::CodedEntry periodEntry() {
    return {"?LOC:ANO1", kPeriods, [this] { preparePeriod(); },
            [] { return qb40::managers().CAI.tryFetch("CAILLAVE") == Level::Benign; },
            [this] { locals_.year = b_.CAI.ANO.str(); }};
  }

  Level itemEntered() {
    // A refused code returns before the reset, so the rows already listed stay as they are.
    if (frame::enterCode(*this, itemEntry()) != Level::Benign) return Level::Notify;
    Reset(false);
    FiltroExistencia();
    return Level::Benign;
  }

  void itemLookupPressed() {
    frame::pickCode(*this, itemEntry());
    Reset(true);
    FiltroExistencia();
    window().display();
  }

  // The period is looked up by the whole key on the screen: the sign-on
  // company and warehouse with the year and month entered.
  void preparePeriod() {
    b_.CAI.COMPANIA = company();
    b_.CAI.BODEGA = warehouse();
    b_.CAI.ANO = clip(locals_.year.str());
    b_.CAI.MES = clip(locals_.month.str());
  }

  Level yearEntered() {
    // The typed month is saved before the check and put back after the reset, so accepting a year
    // leaves the month entry unchanged.
    const std::string month = locals_.month.str();
    if (frame::enterCode(*this, periodEntry()) != Level::Benign) return Level::Notify;
    Reset(false);
    locals_.month = month;
    window().display();
    return Level::Benign;
  }

  void periodLookupPressed() {
    frame::pickCode(*this, periodEntry());
    Reset(true);
    // The month comes from the CAI row because periodEntry copies only the year. It has to be set
    // before FiltroExistencia reads both entries.
    locals_.month = clip(b_.CAI.MES.str());
    window().display();
    FiltroExistencia();
  }

  qb40::Buffers& b_ = qb40::buffers();
  Locals& locals_;
  // Null until attach is called.
  BalanceList* balances_ = nullptr;
};

void runExistART() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    // The locals are declared first and so destroyed last, after the window, the manager and the
    // list that refer to them.
    ExistARTWindow::Locals locals;
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.ART)
                                   .record(access.SAI)
                                   .local("LOC:ARTICULO", locals.item)
                                   .local("LOC:ANO1", locals.year)
                                   .local("LOC:MES1", locals.month));
    ExistARTWindow manager(window, locals);
    BalanceList balances(manager, locals.stock);
    manager.attach(balances);
    manager.Run();
  });
}

const frame::Export kExistART{frame::ProcedureName("ExistART"), &runExistART,
                              "Existencia de Articulos", "Inventarios"};

}  // namespace

void ExistART() { runExistART(); }

}  // namespace velt1::transactions
