#include "dispatch/FrmPAFDDEV.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "dispatch/vehicle_stock.h"
#include "frame/coded_entry.h"
#include "frame/exports.h"
#include "frame/library.h"
#include "frame/posting.h"
#include "frame/procedure_name.h"
#include "frame/window_frame.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/error_class.h"
#include "platform/ui/message.h"
#include "platform/ui/update_form.h"
#include "platform/ui/window.h"

namespace velt1::dispatch {
namespace {

using Kind = ui::ControlKind;

constexpr std::string_view kG = "?Tab:1";
constexpr std::string_view kLotControls[] = {"?PAFD:LOTENROINTERNO:Prompt", "?PAFD:LOTENROINTERNO", "?CallLookup"};

constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Sheet, .name = "?Sheet1"},
    {.kind = Kind::Tab, .name = "?Tab:1", .text = "General", .parent = "?Sheet1"},
    {.kind = Kind::Prompt, .name = "?GLO:BODEGA:Prompt", .text = "Bodega : ", .parent = kG},
    {.kind = Kind::String, .name = "?GLO:BODEGA", .use = "LOC:BODEGA", .picture = "@s2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ITEM_P:Prompt", .text = "Item :  ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ITEM_P", .picture = "@n04", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:ARTICULO:Prompt", .text = "Articulo :  ", .parent = kG},
    {.kind = Kind::String, .use = "PAFD:ARTICULO", .picture = "@s16", .parent = kG},
    {.kind = Kind::String, .use = "ART:DESCRIPCION", .picture = "@s60", .parent = kG},
    {.kind = Kind::String, .use = "ART:PRESENTACION", .picture = "@s80", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAF:PEDIDO:Prompt", .text = "&Para la Socitud : ", .parent = kG},
    {.kind = Kind::String, .use = "PAF:PEDIDO", .picture = "@s16", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:LOTENROINTERNO:Prompt", .text = "Lote de Control : ", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:LOTENROINTERNO", .picture = "@s40", .parent = kG},
    {.kind = Kind::Button, .name = "?CallLookup", .text = "...", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_APROB_D:Prompt", .text = "&Cantidad  A Devolver : ", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:Q_P_APROB_D", .picture = "@n9.2", .parent = kG},
    {.kind = Kind::Prompt, .name = "?PAFD:Q_P_APROB_T:Prompt", .text = "Cantidad Aprobada : ", .parent = kG},
    {.kind = Kind::Entry, .use = "PAFD:Q_P_APROB_T", .picture = "@n9.2", .flags = ui::kReadOnly, .parent = kG},
    {.kind = Kind::Prompt, .name = "?LOC:SALDO:Prompt", .text = "Saldo : ", .parent = kG},
    {.kind = Kind::String, .name = "?LOC:SALDO", .use = "LOC:SALDO", .picture = "@n10.2", .parent = kG},
    {.kind = Kind::Button, .name = "?OK", .text = "Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "Salir"},
    {.kind = Kind::Button, .name = "?Help", .text = "Ayuda"},
};
constexpr ui::WindowDef kWindow{.title = "Cantidad a Devolver", .controls = kControls};

enum Lookup : unsigned short { kLots = 1 };

struct Locals {
  Text<2> bodega;
  double saldo = 0;
};

double cents(double value) { return std::round(value * 100) / 100; }

class FrmPAFDDEVWindow : public frame::ProcedureWindow<ui::UpdateForm> {
 public:
  FrmPAFDDEVWindow(ui::Window& window, Locals& loc)
      : ProcedureWindow("FrmPAFDDEV", window, qb40::managers().PAFD), loc_(loc) {
    SecureControls({"?PAFD:LOTENROINTERNO", "?CallLookup", "?PAFD:Q_P_APROB_D", "?PAFD:Q_P_APROB_T", "?OK",
                    "?Cancel", "?Help"});
    procedures = {&tova1::BRWARTL};
  }

  Level TakeAccepted() override {
    if (fieldIs("?PAFD:LOTENROINTERNO")) {
      if (frame::enterCode(*this, lotEntry()) != Level::Benign) return Level::Notify;
      Reset();
    }
    if (fieldIs("?CallLookup")) {
      frame::pickCode(*this, lotEntry());
      Reset(true);
    }
    if (fieldIs("?OK") && quantityAccepted() != Level::Benign) return Level::Notify;
    return ProcedureWindow::TakeAccepted();
  }

  // The item is written in a posting its caller's refresh joins.
  Level WriteRecord() override {
    return frame::post(primary().table(), frame::operationOf(request), {"PAFD"},
                       [this] { return ProcedureWindow::WriteRecord(); });
  }

 protected:
  void OpenTables() override {
    qb40::Managers& access = qb40::managers();
    for (const char* prefix : {"ART", "PAF"}) OpenRelated(prefix);
    for (db::TableManager* table : {&access.WDUM, &access.SAI, &access.ARTL, &access.SAIL, &access.BDG,
                                    &access.UNC}) {
      OpenTable(*table);
    }
  }

  Level BeforeOpen() override {
    if (request == ui::Request::Insert || request == ui::Request::Delete) {
      if (ui::ErrorClass* errors = frame::GlobalErrors()) {
        errors->Throw(request == ui::Request::Insert ? ui::ErrorId::InsertIllegal : ui::ErrorId::DeleteIllegal);
      }
      return Level::Fatal;
    }
    window().setTitle(request == ui::Request::View ? "View Record" : "Cantidad a Devolver");
    return Level::Benign;
  }

  // The request's period holds while the form is open, so the lot list sees
  // it; the whole delivered quantity is proposed.
  Level AfterOpen() override {
    qb40::Buffers& b = qb40::buffers();
    savedYear_ = GLO::ANO.get().str();
    savedMonth_ = GLO::MES.get().str();
    periodSaved_ = true;
    const Date ordered = b.PAF.F_PEDIDO;
    GLO::ANO.set(fmt::format("{:04}", yearOf(ordered)));
    GLO::MES.set(fmt::format("{:02}", monthOf(ordered)));
    loc_.bodega = GLO::BODEGA.get().str();
    ui::Window& w = window();
    for (std::string_view control : kLotControls) w.disable(control);
    w.setRequired("?PAFD:LOTENROINTERNO", false);
    if (!readArticle(warehouse(), b.PAFD.ARTICULO.str())) {
      ui::message("Articulo no encontrado", "ATENCION", ui::Icon::Stop);
      return Level::Fatal;
    }
    loc_.saldo = b.PAFD.Q_P_SOLICITA - b.PAFD.Q_P_APROB_T;
    if (b.ART.INDLOTE == 1) {
      for (std::string_view control : kLotControls) w.enable(control);
      w.setRequired("?PAFD:LOTENROINTERNO", true);
    }
    b.PAFD.Q_P_APROB_D = b.PAFD.Q_P_APROB_T;
    w.display();
    return Level::Benign;
  }

  void BeforeKill() override {
    if (!periodSaved_) return;
    GLO::ANO.set(savedYear_);
    GLO::MES.set(savedMonth_);
  }

 private:
  std::string warehouse() const {
    const qb40::Buffers& b = qb40::buffers();
    return deliveringWarehouse(b.PAF, b.PAFD);
  }

  frame::CodedEntry lotEntry() {
    return {"?PAFD:LOTENROINTERNO", kLots,
            [this] {
              qb40::ARTLRecord& lot = qb40::buffers().ARTL;
              lot.COMPANIA = GLO::CIAUSR.get().str();
              lot.BODEGA = warehouse();
              lot.ARTICULO = qb40::buffers().PAFD.ARTICULO.str();
              lot.LOTENROINTERNO = qb40::buffers().PAFD.LOTENROINTERNO.str();
            },
            [] { return qb40::managers().ARTL.tryFetch("ARTLLLAVE") == Level::Benign; },
            [] { qb40::buffers().PAFD.LOTENROINTERNO = qb40::buffers().ARTL.LOTENROINTERNO.str(); }};
  }

  // Not more than was delivered, at two decimals.
  Level quantityAccepted() {
    const qb40::PAFDRecord& item = qb40::buffers().PAFD;
    if (cents(item.Q_P_APROB_D) > cents(item.Q_P_APROB_T)) {
      ui::message("Mayor cantidad que Cantidad a Devolver", {}, ui::Icon::Stop);
      window().select("?PAFD:Q_P_APROB_D");
      return Level::Notify;
    }
    replenishmentWarning();
    window().display();
    return Level::Benign;
  }

  // The article's stock after the return (its delivering warehouse, today's
  // period, the item's classifiers and lot) against its level.
  void replenishmentWarning() {
    qb40::Buffers& b = qb40::buffers();
    if (std::atof(trim(b.VSS.AVISOREPOSICION.str()).c_str()) <= 0) return;
    const qb40::PAFDRecord item = b.PAFD;
    const qb40::ARTRecord kept = b.ART;
    const std::string place = warehouse();
    readWarehouse(place);
    readArticle(place, item.ARTICULO.str());
    const qb40::ARTRecord article = b.ART;
    const double factor = readFactor(place, article.UND.str(), item.UNDCIAL.str());
    const double after = lotStock(item, place, clip(item.LOTENROINTERNO.str())) + item.Q_P_APROB_D * factor;
    b.ART = kept;
    b.PAFD = item;
    const bool reorder = upper(clip(article.TIPO_REPOSICION.str())) == "R";
    const double level = reorder ? article.PUNTO_REORDEN : article.STOCK_MINIMO;
    if (!(level < article.NIVEL_SUPERIOR && level > after)) return;
    ui::message("Articulo " + item.ARTICULO.str() + (reorder ? " Por Debajo de ROP " : " Por Debajo de Minimo ") +
                    numberText(level),
                "Aviso de Reposicion", ui::Icon::Exclamation);
  }

  Locals& loc_;
  bool periodSaved_ = false;
  std::string savedYear_;
  std::string savedMonth_;
};

void runFrmPAFDDEV() {
  frame::runProcedure([] {
    qb40::Managers& access = qb40::managers();
    Locals loc;
    ui::Window window(kWindow, ui::Bindings()
                                   .record(access.PAFD)
                                   .record(access.PAF)
                                   .record(access.ART)
                                   .local("LOC:BODEGA", loc.bodega)
                                   .local("LOC:SALDO", loc.saldo));
    FrmPAFDDEVWindow form(window, loc);
    form.Run();
  });
}

const frame::Export kFrmPAFDDEV{frame::ProcedureName("FrmPAFDDEV"), &runFrmPAFDDEV, "Cantidad a Devolver",
                                "Despachos", "PAFD"};

}  // namespace

void FrmPAFDDEV() { runFrmPAFDDEV(); }

}  // namespace velt1::dispatch
