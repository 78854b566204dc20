/*
 * Offers the delivered requests of one agreement and period for selection, without any form or
 * update. The caller sets GLO:CONVENIO, GLO:F_INICIAL and GLO:F_FINAL beforehand, since
 * defaultFilter builds its condition from them. The rest of the behaviour comes from the base
 * class, configured by kAgreement and the overrides here.
 */
#include "requests/BrwPAFConvenio.h"

#include <string>

#include "components/qb40/globals.h"
#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "frame/sql_conventions.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "requests/request_browse.h"

namespace velt1::requests {
namespace {

constexpr std::string_view kTitle = "Transcipcion de Solicitudes de Salida";

std::string literal(std::string_view value) { return drom::FNSQLFMT(value); }

class BrwPAFConvenioWindow : public RequestBrowseWindow {
 public:
  BrwPAFConvenioWindow(ui::Window& window, RequestBrowseLocals& loc)
      : RequestBrowseWindow("BrwPAFConvenio", kAgreement, window, loc) {
    SecureControls({"?LOC:PEDIDO", "?PAF:PEDIDO", "?Select", "?loc:navegacion", "?Button10", "?Close", "?Help"});
  }

  // Select is the one button passed on, so neither list gets insert, change or delete buttons from
  // here.
  void attach(RequestList& requests, ItemList& items) {
    RequestBrowseWindow::attach(requests, items, {.select = "?Select"});
  }

 protected:
  // The picture is read as a setting; the two dates are written in the
  // engine's own date literal, the only form a date column compares with
  // on both engines.
  Level AfterOpen() override {
    // The base class opens first; if that fails, its level is returned and the setting is not
    // read.
    if (const Level level = RequestBrowseWindow::AfterOpen(); level != Level::Benign) return level;
    loc().datePicture = frame::textVariable("Sys:FormatFecha", "Formato Fecha Mssql=@D12 Oracle=@D10", "@D12");
    return Level::Benign;
  }

  // One item of the agreement within the period is enough, and both end dates count. A request
  // with three such items is still listed once, because IN tests membership and does not join.
  // There is no BODEGA condition, so every warehouse is covered.
  std::string defaultFilter() const override {
    const std::string agreement = literal(GLO::CONVENIO.get().str());
    const std::string filter = "COMPANIA = " + companyLiteral() + " AND " + "CONVENIO = " + agreement + " AND " +
                               "TRAMITE <> " + literal("9") + " AND " + "Q_T_APROBADA > 0" + " AND " +
                               "CNSPAF  IN (SELECT CNSPAF FROM PAFD WHERE " + "CONVENIO = " + agreement + " AND " +
                               "F_TRANS >= " + engineDate(GLO::F_INICIAL.get()) + " AND " +
                               "F_TRANS <= " + engineDate(GLO::F_FINAL.get()) + ") ";
    return clip(filter);
  }

  // Goes with the filter above, which has no warehouse condition either; change the two together.
  bool searchesByWarehouse() const override { return false; }
};

void runBrwPAFConvenio() {
  frame::runProcedure([] {
    RequestBrowseLocals loc;
    ui::Window window(requestBrowseWindow(kAgreement, kTitle), requestBrowseBindings(loc));
    BrwPAFConvenioWindow manager(window, loc);
    RequestList requests(manager, kAgreement, loc);
    // The item rule matches the filter's Q_T_APROBADA > 0, which admits requests with something
    // approved.
    ItemList items(manager, ItemRule::SomethingDelivered, loc);
    manager.attach(requests, items);
    manager.Run();
  });
}

// A selection list that other procedures open, listed with the other
// request selection lists.
const frame::Export kBrwPAFConvenio{frame::ProcedureName("BrwPAFConvenio"), &runBrwPAFConvenio, kTitle,
                                    "Solicitudes de Salida"};

}  // namespace

void BrwPAFConvenio() { runBrwPAFConvenio(); }

}  // namespace velt1::requests
