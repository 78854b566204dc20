#include "requests/BrwPAFVecAnula.h"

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

constexpr std::string_view kTitle = "Anulación de Solicitudes de Salida";

std::string literal(std::string_view value) { return drom::FNSQLFMT(value); }

std::string cancellable() { return "TRAMITE IN (" + literal("1") + ", " + literal("4") + ")"; }

class BrwPAFVecAnulaWindow : public RequestBrowseWindow {
 public:
  BrwPAFVecAnulaWindow(ui::Window& window, RequestBrowseLocals& loc)
      : RequestBrowseWindow("BrwPAFVecAnula", kCancellation, window, loc) {
    SecureControls({"?LOC:PEDIDO", "?Button13", "?Button6", "?loc:navegacion", "?Button10", "?Close", "?Help"});
  }

  Level TakeAccepted() override {
    const Level level = RequestBrowseWindow::TakeAccepted();
    if (fieldIs("?Button13")) search("PEDIDO", loc().PEDIDO.str());
    else if (fieldIs("?Button10")) search("IDNAVEGACION", loc().NAVEGACION.str());
    else if (fieldIs("?Button6")) Anular();
    return level;
  }

 protected:
  // The rows the browse lists: the current warehouse's authorised and
  // pending requests. The rule runs on the server, so that a company with
  // many requests still opens at once.
  std::string defaultFilter() const override { return "BODEGA = " + warehouseLiteral() + " AND " + cancellable(); }

 private:
  // The typed beginning as it is, not widened to eight digits; an empty
  // entry lists every request again.
  void search(std::string_view column, const std::string& typed) {
    applyFilter(defaultFilter() + " AND " + std::string(column) + " LIKE " + literal(clip(typed) + "%"));
  }

  // Only the state changes, and only while the stored state still allows
  // it: another session's delivered totals stay as they are.
  void Anular() {
    if (requests().current() == nullptr) return;
    const qb40::PAFRecord& row = qb40::buffers().PAF;
    if (ui::message("Esta Seguro que Desea Anular la Solicitud Nro " + clip(row.PEDIDO.str()), kTitle,
                    ui::Icon::Question, ui::kButtonYes | ui::kButtonNo, ui::kButtonNo) != ui::kButtonYes) {
      return;
    }
    frame::runStatement(qb40::managers().WDUM, "UPDATE PAF SET TRAMITE = " + literal("3") +
                                                   " WHERE PAF.CNSPAF = " + literal(row.CNSPAF.str()) + " AND " +
                                                   "PAF." + cancellable());
    items().refresh();
    requests().refresh();
  }
};

void runBrwPAFVecAnula() {
  frame::runProcedure([] {
    RequestBrowseLocals loc;
    ui::Window window(requestBrowseWindow(kCancellation, kTitle), requestBrowseBindings(loc));
    BrwPAFVecAnulaWindow manager(window, loc);
    RequestList requests(manager, kCancellation, loc);
    ItemList items(manager, ItemRule::Every, loc);
    manager.attach(requests, items, {}, {}, false);
    manager.Run();
  });
}

const frame::Export kBrwPAFVecAnula{frame::ProcedureName("BrwPAFVecAnula"), &runBrwPAFVecAnula, kTitle,
                                    "Solicitudes"};

}  // namespace

void BrwPAFVecAnula() { runBrwPAFVecAnula(); }

}  // namespace velt1::requests
