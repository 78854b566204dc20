/*
 * Lets the user set a request without approved quantity to state "9", after a question.
 * TakeAccepted passes the button to inactivate, which reads the highlighted request from the PAF
 * buffer, counts its delivered items through WDUM, asks, and then updates. The count changes the
 * wording of the question and does not block the step.
 */
#include "requests/BrwPAFINAC.h"

#include <cstdlib>
#include <string>

#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/ui/message.h"
#include "requests/request_browse.h"

namespace velt1::requests {
namespace {

constexpr std::string_view kTitle = "Transcipcion de Solicitudes de Salida";
constexpr std::string_view kQuestion = "Desea realmente inactivar la solicitud seleccionada?";

std::string literal(std::string_view value) { return drom::FNSQLFMT(value); }

class BrwPAFINACWindow : public RequestBrowseWindow {
 public:
  BrwPAFINACWindow(ui::Window& window, RequestBrowseLocals& loc)
      : RequestBrowseWindow("BrwPAFINAC", kInactivation, window, loc) {
    SecureControls({"?Inactivar", "?LOC:PEDIDO", "?PAF:PEDIDO", "?loc:navegacion", "?Button10", "?Insert:3",
                    "?Close"});
  }

  // The base class goes first, and its level is returned whatever inactivate does.
  Level TakeAccepted() override {
    const Level level = RequestBrowseWindow::TakeAccepted();
    if (fieldIs("?Inactivar")) inactivate();
    return level;
  }

 protected:
  // State is not tested here, so requests already at "9" stay listed; inactivate therefore has to
  // check for that state itself.
  std::string defaultFilter() const override {
    return "COMPANIA = " + companyLiteral() + " AND " + "BODEGA = " + warehouseLiteral() + " AND " +
           "Q_T_APROBADA = 0 ";
  }

  // The item list's only button has no action; it shows with the insert
  // right as the rights step shows update buttons.
  Level AfterOpen() override {
    if (const Level level = RequestBrowseWindow::AfterOpen(); level != Level::Benign) return level;
    const nuv40::Rights& rights = frame().rights();
    // Both conditions are needed: with a rights sum of 0 the button is left as it is, even if
    // A_ADI is set.
    if (frame().rightsSum() > 0 && rights.A_ADI != 0) window().unhide("?Insert:3");
    return Level::Benign;
  }

 private:
  void inactivate() {
    if (requests().current() == nullptr) return;
    const qb40::PAFRecord& row = qb40::buffers().PAF;
    // Trailing blanks are clipped so that the one-letter comparisons below hold for a padded
    // column.
    const std::string state = clip(row.TRAMITE.str());
    if (state == "9") {
      ui::message("La solicitud fue inactivada anteriormente.", "Acción no valida", ui::Icon::Exclamation);
      return;
    }
    // A request in another state is neither asked about nor changed; control falls through to the
    // refresh at the end.
    if (state == "1" || state == "T") {
      const std::string key = literal(row.CNSPAF.str());
      db::TableManager& dummy = qb40::managers().WDUM;
      // A count that cannot be read was shown: nothing is asked or changed.
      if (!frame::runStatement(dummy, "SELECT COUNT(*) FROM PAFD WHERE PAFD.CNSPAF = " + key +
                                          " AND PAFD.Q_P_APROB_T > 0")) {
        return;
      }
      // Emptied first, so that a count left by an earlier statement cannot be taken for this one.
      qb40::buffers().WDUM = qb40::WDUMRecord{};
      const bool delivered =
          dummy.next() == Level::Benign && std::atof(qb40::buffers().WDUM.C1.str().c_str()) > 0;
      // A count of 2 puts the warning line before the question; a count of 0, or no row, leaves
      // the question alone.
      const std::string question =
          delivered ? "La solicitud seleccionada tiene pendientes.\r" + std::string(kQuestion) : std::string(kQuestion);
      // No is the default button, and any answer but Yes leaves without an update or a refresh.
      if (ui::message(question, "Advertencia", ui::Icon::Question, ui::kButtonYes | ui::kButtonNo, ui::kButtonNo) !=
          ui::kButtonYes) {
        return;
      }
      // Only from the states the list showed: a request that another user
      // moved on meanwhile keeps its new state.
      frame::runStatement(dummy, "UPDATE PAF SET TRAMITE = " + literal("9") + " WHERE PAF.CNSPAF = " + key +
                                     " AND PAF.TRAMITE IN (" + literal("1") + ", " + literal("T") + ")");
    }
    // Also reached when the UPDATE matched no row, so the list then shows the state another user
    // gave the request.
    requests().refresh();
  }
};

void runBrwPAFINAC() {
  frame::runProcedure([] {
    // Declared first because the window, manager and lists refer to it; they are destroyed before
    // it, in reverse order.
    RequestBrowseLocals loc;
    ui::Window window(requestBrowseWindow(kInactivation, kTitle), requestBrowseBindings(loc));
    BrwPAFINACWindow manager(window, loc);
    RequestList requests(manager, kInactivation, loc);
    // The rule is Every, in contrast to the delivered and undelivered rules of the two sibling
    // browses.
    ItemList items(manager, ItemRule::Every, loc);
    manager.attach(requests, items);
    manager.Run();
  });
}

const frame::Export kBrwPAFINAC{frame::ProcedureName("BrwPAFINAC"), &runBrwPAFINAC,
                                "Inactivación de Solicitudes de Salida", "Solicitudes"};

}  // namespace

void BrwPAFINAC() { runBrwPAFINAC(); }

}  // namespace velt1::requests
