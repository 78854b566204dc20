/*
 * Collects a grouping, a period range and an item range and runs SlcArtComsumo on them. The
 * controls are bound straight to the globals, so no copying step is needed before the query. A
 * typed grouping, month or item is read by key; when no row is found its lookup opens, and a
 * cancelled lookup puts the focus back on the entry. Lookup buttons skip the read and open the
 * list at once. Keys and chosen rows pass through the shared table buffers. Continuar starts the
 * query once all seven values are filled.
 */
#include "transactions/WinConsumo.h"

#include <string>

#include "frame/exports.h"
#include "frame/library_globals.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/window.h"
#include "transactions/SlcArtComsumo.h"

namespace velt1::transactions {
namespace {

using Kind = ui::ControlKind;

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .name = "?GLO:AGRUPACION:Prompt", .text = "Agrupación :"},
    {.kind = Kind::Entry, .use = "GLO:AGRUPACION", .picture = "@s4"},
    {.kind = Kind::Button, .name = "?CallLookup:2", .text = "..."},
    {.kind = Kind::String, .name = "?Periodo", .text = "Periodo : "},
    {.kind = Kind::String, .name = "?Desde", .text = "Desde "},
    {.kind = Kind::Entry, .use = "GLO:ANO", .picture = "@s4"},
    {.kind = Kind::Entry, .use = "GLO:MES", .picture = "@s2"},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "..."},
    {.kind = Kind::String, .name = "?Hasta", .text = "Hasta"},
    {.kind = Kind::Entry, .use = "GLO:ANO_F", .picture = "@s4", .tip = "Periodo"},
    {.kind = Kind::Entry, .use = "GLO:MES_F", .picture = "@s2"},
    {.kind = Kind::Button, .name = "?CallLookup:3", .text = "..."},
    {.kind = Kind::Prompt, .name = "?GLO:ART_I:Prompt", .text = "Articulo :"},
    {.kind = Kind::Entry, .use = "GLO:ART_I", .picture = "@s16"},
    {.kind = Kind::Button, .name = "?CallLookup:4", .text = "..."},
    {.kind = Kind::Entry, .use = "GLO:ART_F", .picture = "@s16", .tip = "Articulo Final :"},
    {.kind = Kind::Button, .name = "?CallLookup:5", .text = "..."},
    {.kind = Kind::Button, .name = "?OkButton", .text = "Continuar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Close", .text = "Salir"},
};
constexpr ui::WindowDef kWindow{.title = "Consumos de Articulo", .controls = kControls};

// The lookups of the numbered run; 3 calls nothing.
enum Lookup : unsigned short { kGroupings = 1, kPeriods = 2, kItems = 4 };

template <class T>
std::string clipped(const Shared<T>& global) {
  return clip(global.get().str());
}

class WinConsumoWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  explicit WinConsumoWindow(ui::Window& window) : ProcedureWindow("WinConsumo", window) {
    SecureControls({"?glo:agrupacion", "?CallLookup:2", "?GLO:ANO", "?GLO:MES", "?CallLookup", "?glo:ano_f",
                    "?glo:mes_f", "?CallLookup:3", "?glo:art_i", "?CallLookup:4", "?Glo:art_f", "?CallLookup:5",
                    "?OkButton", "?Close"});
    // Numbers count from 1, so the null entry holds place 3: without it SLCART would move there
    // and kItems, which is 4, would point past the end.
    procedures = {&tova1::SLCAATG, &tova1::SLCCAIG, nullptr, &tova1::SLCART};
  }

  // Checked entries return the level of their check at once; lookup buttons do their work and then
  // reach the base handling at the end.
  Level TakeAccepted() override {
    if (fieldIs("?GLO:AGRUPACION")) {
      // Set on both ways to the grouping lookup, before it can open.
      GLO::FILTRADO.set("T");
      return checked(groupingCheck(), "?GLO:AGRUPACION");
    }
    if (fieldIs("?CallLookup:2")) {
      GLO::FILTRADO.set("T");
      prepareGrouping();
      if (Run(kGroupings, ui::Request::Select) == ui::Response::Completed) takeGrouping();
      Reset(false);
    }
    if (fieldIs("?GLO:MES")) return checked(periodCheck(GLO::ANO, GLO::MES), "?GLO:MES");
    if (fieldIs("?GLO:MES_F")) return checked(periodCheck(GLO::ANO_F, GLO::MES_F), "?GLO:MES_F");
    if (fieldIs("?CallLookup")) startPeriodPressed();
    if (fieldIs("?CallLookup:3")) {
      preparePeriod(GLO::ANO_F, GLO::MES_F);
      if (Run(kPeriods, ui::Request::Select) == ui::Response::Completed) {
        GLO::MES_F.set(b_.CAI.MES.str());
        GLO::ANO_F.set(b_.CAI.ANO.str());
      }
      Reset(false);
    }
    if (fieldIs("?GLO:ART_I")) {
      const Level level = checked(itemCheck(GLO::ART_I), "?GLO:ART_I");
      // Only a first item that stands is carried over; after a cancelled lookup the last item
      // stays as it is.
      if (level == Level::Benign) lastItemFromFirst();
      return level;
    }
    if (fieldIs("?GLO:ART_F")) return checked(itemCheck(GLO::ART_F), "?GLO:ART_F");
    if (fieldIs("?CallLookup:4")) {
      itemLookup(GLO::ART_I);
      // Also runs after a cancelled lookup, when it can only copy the code the first item already
      // held.
      lastItemFromFirst();
    }
    if (fieldIs("?CallLookup:5")) itemLookup(GLO::ART_F);
    if (fieldIs("?OkButton")) return Continuar();
    if (fieldIs("?Close")) close(ui::Response::Cancelled);
    return ProcedureWindow::TakeAccepted();
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    OpenRelated("AAI");
    OpenRelated("ART");
    for (db::TableManager* table : {&access.MTRA, &access.CAI, &access.BDG, &access.TRA, &access.AAT}) {
      OpenTable(*table);
    }
  }

 private:
  // What an entry check found: the value stands (found, chosen or empty),
  // or the lookup was cancelled.
  enum class Check { Passed, Cancelled };

  bool required(std::string_view entry) {
    const ui::Control* c = window().control(entry);
    // A control that is not found counts as not required.
    return c != nullptr && c->state.required;
  }

  // A cancelled lookup puts the focus back on the entry, its value kept.
  Level checked(Check check, std::string_view entry) {
    if (check == Check::Cancelled) {
      window().select(entry);
      return Level::Notify;
    }
    Reset(false);
    return Level::Benign;
  }

  // Every check reads its row by the whole key: the sign-on company and
  // warehouse and the year on the screen, never what an earlier read left
  // in the buffer.
  void prepareGrouping() {
    b_.AAT.COMPANIA = clipped(GLO::CIAUSR);
    b_.AAT.AGRUPACION = clipped(GLO::AGRUPACION);
  }
  void takeGrouping() { GLO::AGRUPACION.set(b_.AAT.AGRUPACION.str()); }

  Check groupingCheck() {
    // There are three ways to pass: empty and not required, found by key, or picked in the lookup.
    if (clipped(GLO::AGRUPACION).empty() && !required("?GLO:AGRUPACION")) return Check::Passed;
    prepareGrouping();
    if (qb40::managers().AAT.tryFetch("AATLLAVE") == Level::Benign) return Check::Passed;
    // The key is filled again, as the failed read may have changed the buffer the lookup works
    // with.
    prepareGrouping();
    if (Run(kGroupings, ui::Request::Select) != ui::Response::Completed) return Check::Cancelled;
    takeGrouping();
    return Check::Passed;
  }

  void preparePeriod(const Shared<Text<4>>& year, const Shared<Text<2>>& month) {
    b_.CAI.COMPANIA = clipped(GLO::CIAUSR);
    b_.CAI.BODEGA = clipped(GLO::BODEGA);
    b_.CAI.ANO = clipped(year);
    b_.CAI.MES = clipped(month);
  }

  Check periodCheck(const Shared<Text<4>>& year, Shared<Text<2>>& month) {
    // The entry is told by which global was passed, not by its value, as both months may hold 03.
    // Callers have to pass GLO::MES or GLO::MES_F itself; a copy would count as the end month.
    const std::string entry = &month == &GLO::MES ? "?GLO:MES" : "?GLO:MES_F";
    if (clipped(month).empty() && !required(entry)) return Check::Passed;
    preparePeriod(year, month);
    if (qb40::managers().CAI.tryFetch("CAILLAVE") == Level::Benign) return Check::Passed;
    preparePeriod(year, month);
    if (Run(kPeriods, ui::Request::Select) != ui::Response::Completed) return Check::Cancelled;
    // Only the month is taken here; the period lookup buttons take the year as well.
    month.set(b_.CAI.MES.str());
    return Check::Passed;
  }

  void startPeriodPressed() {
    preparePeriod(GLO::ANO, GLO::MES);
    if (Run(kPeriods, ui::Request::Select) == ui::Response::Completed) {
      GLO::MES.set(b_.CAI.MES.str());
      GLO::ANO.set(b_.CAI.ANO.str());
    }
    // An end period without a year takes over the whole start period, also after a cancelled
    // lookup: a start of 2024 and 03 gives an end of 2024 and 03. An end month typed without its
    // year is replaced, while an end year already given keeps both.
    if (clipped(GLO::ANO_F).empty()) {
      GLO::ANO_F.set(GLO::ANO.get().str());
      GLO::MES_F.set(GLO::MES.get().str());
    }
    Reset(false);
  }

  void prepareItem(const Shared<Text<16>>& item) {
    b_.ART.COMPANIA = clipped(GLO::CIAUSR);
    b_.ART.BODEGA = clipped(GLO::BODEGA);
    b_.ART.ARTICULO = clipped(item);
  }

  Check itemCheck(Shared<Text<16>>& item) {
    // Told by the global's address, as in periodCheck: anything but GLO::ART_I counts as the last
    // item.
    const std::string entry = &item == &GLO::ART_I ? "?GLO:ART_I" : "?GLO:ART_F";
    if (clipped(item).empty() && !required(entry)) return Check::Passed;
    prepareItem(item);
    if (qb40::managers().ART.tryFetch("ARTLLAVE") == Level::Benign) return Check::Passed;
    prepareItem(item);
    if (Run(kItems, ui::Request::Select) != ui::Response::Completed) return Check::Cancelled;
    item.set(b_.ART.ARTICULO.str());
    return Check::Passed;
  }

  void itemLookup(Shared<Text<16>>& item) {
    prepareItem(item);
    if (Run(kItems, ui::Request::Select) == ui::Response::Completed) item.set(b_.ART.ARTICULO.str());
    Reset(false);
  }

  void lastItemFromFirst() {
    // A first item A1 with no last item gives the range A1 to A1, a single item; a last item
    // already given stands.
    if (clipped(GLO::ART_F).empty()) GLO::ART_F.set(GLO::ART_I.get().str());
    window().display();
  }

  Level Continuar() {
    // The first empty value stops the run; the message and the focus on the start period's lookup
    // are the same whichever of the seven it is.
    for (const std::string& value :
         {clipped(GLO::ANO), clipped(GLO::MES), clipped(GLO::ANO_F), clipped(GLO::MES_F), clipped(GLO::ART_I),
          clipped(GLO::ART_F), clipped(GLO::AGRUPACION)}) {
      if (!value.empty()) continue;
      ui::message("Indique campos de Pantalla ", " Revise", ui::Icon::Exclamation, ui::kButtonOk, ui::kButtonOk);
      window().select("?CallLookup");
      return Level::Notify;
    }
    // Cleared so that a select request left by a lookup does not reach the list opened next.
    ui::threadState().GlobalRequest = ui::Request::None;
    SlcArtComsumo();
    // The window is not closed here, so the criteria can be changed and run again.
    Reset(false);
    return Level::Benign;
  }

  qb40::Buffers& b_ = qb40::buffers();
};

void runWinConsumo() {
  frame::runProcedure([] {
    // Bound to the globals themselves: leaving with ?Close does not bring the earlier values back.
    ui::Window window(kWindow, ui::Bindings()
                                   .local("GLO:AGRUPACION", GLO::AGRUPACION)
                                   .local("GLO:ANO", GLO::ANO)
                                   .local("GLO:MES", GLO::MES)
                                   .local("GLO:ANO_F", GLO::ANO_F)
                                   .local("GLO:MES_F", GLO::MES_F)
                                   .local("GLO:ART_I", GLO::ART_I)
                                   .local("GLO:ART_F", GLO::ART_F));
    WinConsumoWindow manager(window);
    manager.Run();
  });
}

const frame::Export kWinConsumo{frame::ProcedureName("WinConsumo"), &runWinConsumo,
                                "Consumos de Articulo", "Inventarios"};

}  // namespace

void WinConsumo() { runWinConsumo(); }

}  // namespace velt1::transactions
