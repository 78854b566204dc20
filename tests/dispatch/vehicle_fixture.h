// The vehicle dispatch tests' starting point on both engines: today fixed at
// 10 March 2024, the exit transaction "02", warehouses 01 and 02, and
// helpers that store articles with their unit factor, lots with their
// receipts, balances, requests and items, and that open the windows with
// the buffers as the dispatch browse leaves them.
#pragma once

#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dispatch/WinConfPILVehic.h"
#include "dispatch/dispatch_globals.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"

namespace velt1::test {

class VehicleDispatchTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    setWallTimeSource([] { return WallTime{{2024, 3, 10}, {10, 0, 0, 0}}; });
    exec("INSERT INTO TRA (COMPANIA, TRANS, DESCRIPCION, TIPO, PRIORIDAD, DB_CR) VALUES "
         "('EMP1', '01', 'Entrada', '01', '10', 'DB'), ('EMP1', '02', 'Salida por Vehiculo', '02', '50', 'CR')");
    exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION, TIPO_COSTO) VALUES ('EMP1', '01', 'Principal', 'P'), "
         "('EMP1', '02', 'Norte', 'P')");
  }
  void TearDown() override {
    setWallTimeSource({});
    SignedOnTest::TearDown();
  }

  // An article with its own warehouse unit ("U" and its code) and the
  // commercial unit "CJ" of `factor` of them.
  void article(const std::string& code, int lots = 0, double factor = 1, const std::string& warehouse = "01") {
    exec(fmt::format("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND, INDLOTE, TIPO) VALUES "
                     "('EMP1', '{}', '{}', 'Articulo {}', 'U{}', {}, 'U')",
                     warehouse, code, code, code, lots));
    if (factor != 0) {
      exec(fmt::format("INSERT INTO UNC (COMPANIA, BODEGA, UND, UNDCIAL, FACTOR) VALUES ('EMP1', '{}', 'U{}', "
                       "'CJ', {})",
                       warehouse, code, factor));
    }
  }

  // A receipt line of the period and the balance row it makes, as the
  // first movement of its combination.
  void receipt(const std::string& item, const std::string& period, double quantity, const std::string& lot = "",
               const std::string& ccosto = "", const std::string& warehouse = "01", double cost = 2) {
    exec(fmt::format("INSERT INTO MVM (COMPANIA, BODEGA, ANO, MES, CNSMVI, TRANS, ARTICULO, Q_MVMES, CANTIDAD, "
                     "COSTO, COSTO_TOTAL, DB_CR, LOTENROINTERNO, CCOSTO, PROGRAMA, LOTE) VALUES ('EMP1', '{}', "
                     "'{}', '{}', 1, '01', '{}', {}, {}, {}, {}, 'DB', '{}', '{}', 'Velt1:FrmMVM', 'ENTRADA')",
                     warehouse, period.substr(0, 4), period.substr(4), item, quantity, quantity, cost,
                     cost * quantity, lot, ccosto));
    balance(item, period, 0, quantity, lot, ccosto, warehouse, cost);
  }

  void balance(const std::string& item, const std::string& period, double qInicial, double exist,
               const std::string& lot = "", const std::string& ccosto = "", const std::string& warehouse = "01",
               double cost = 2) {
    exec(fmt::format("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, Q_INICIAL, EXIST, COSTO_I, COSTO, "
                     "LOTENROINTERNO, CCOSTO) VALUES ('EMP1', '{}', '{}', '{}', '{}', {}, {}, {}, {}, '{}', '{}')",
                     warehouse, period.substr(0, 4), period.substr(4), item, qInicial, exist, cost, cost, lot,
                     ccosto));
  }

  // A control lot of the article with its March receipt.
  void lot(const std::string& item, const std::string& lot, double quantity, const std::string& warehouse = "01") {
    exec(fmt::format("INSERT INTO ARTL (COMPANIA, BODEGA, ARTICULO, LOTENROINTERNO) VALUES ('EMP1', '{}', '{}', "
                     "'{}')",
                     warehouse, item, lot));
    if (quantity != 0) receipt(item, "202403", quantity, lot, "", warehouse);
  }

  void request(const std::string& cnspaf, double pedida, double aprobada = 0, const std::string& tramite = "1") {
    exec(fmt::format("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, F_PEDIDO, COD_ENTREGA, NOM_ENTREGA, "
                     "TRAMITE, Q_T_PEDIDA, Q_T_APROBADA, IDNAVEGACION) VALUES ('{}', 'EMP1', '01', 'P-{}', {}, "
                     "'C1', 'Cliente Uno', '{}', {}, {}, 'V01')",
                     cnspaf, cnspaf, dateLiteral(2024, 1, 15), tramite, pedida, aprobada));
  }

  struct Item {
    std::string itemP;
    std::string article;
    double solicita = 0;
    double aprobP = 0;
    std::string lot{};
    std::string estado = "1";
    std::string bodega{};
    double aprobT = 0;
    std::string ccosto{};
  };
  void item(const std::string& cnspaf, const Item& i) {
    exec(fmt::format("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_T, Q_P_APROB_P, "
                     "LOTENROINTERNO, UNDCIAL, ESTADO, BODEGAENTREGA, CCOSTO) VALUES ('{}', '{}', '{}', {}, {}, {}, "
                     "'{}', 'CJ', '{}', '{}', '{}')",
                     cnspaf, i.itemP, i.article, i.solicita, i.aprobT, i.aprobP, i.lot, i.estado, i.bodega,
                     i.ccosto));
  }

  // The buffers as the browse hands them over: the request, its first item
  // with a quantity to deliver, and the transaction.
  static void primeRequest(const std::string& cnspaf) {
    qb40::Buffers& b = qb40::buffers();
    b.PAF = qb40::PAFRecord{};
    b.PAF.CNSPAF = cnspaf;
    qb40::managers().PAF.tryFetch("PAFLLAVE0");
    b.PAFD = qb40::PAFDRecord{};
    db::TableManager& items = qb40::managers().PAFD;
    items.sql("SELECT * FROM PAFD WHERE PAFD.CNSPAF = '" + cnspaf + "' AND PAFD.Q_P_APROB_P > 0 ORDER BY ITEM_P");
    items.next();
    GLO::TRANS_F = "02";
  }

  // Opens the confirmation on the request, presses "Aceptar", answers the
  // `messages` it shows, passes the load sheet's device choice and preview
  // when `sheet` (sheetShown tells whether they came), and waits for the
  // window to close; the texts seen.
  std::vector<std::string> post(const std::string& cnspaf, int messages = 0, bool sheet = false) {
    user_.start([cnspaf] {
      primeRequest(cnspaf);
      dispatch::WinConfPILVehic();
    });
    std::vector<std::string> seen;
    if (!user_.waitWindow("Confirmar Salida")) return seen;
    user_.press("?Button2");
    for (int k = 0; k < messages; ++k) {
      const auto shown = user_.waitMessage();
      if (!shown) break;
      seen.push_back(shown->caption.empty() ? shown->text : shown->text + " / " + shown->caption);
      user_.answer(shown->buttons & ui::kButtonIgnore ? ui::kButtonIgnore : ui::kButtonOk);
    }
    sheetShown = false;
    if (sheet && user_.waitWindow("Salida del Reporte") && user_.press("?OK") && user_.waitWindow("Vista Previa")) {
      sheetShown = user_.press("?Cancelar");
    }
    user_.finish();
    return seen;
  }

  // Every column as text, numbers written alike on both engines ("5", not
  // "5.0").
  bool sheetShown = false;

  std::vector<std::vector<std::string>> rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    auto result = conn_->query(sql);
    while (result->next()) {
      std::vector<std::string> row;
      for (int i = 0; i < result->columnCount(); ++i) row.push_back(plain(result->text(i)));
      out.push_back(std::move(row));
    }
    return out;
  }
  static std::string plain(const std::string& text) {
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (text.find('.') == std::string::npos || end != text.c_str() + text.size()) {
      return text;
    }
    return fmt::format("{}", number);
  }
  std::string number(const std::string& sql) { return plain(scalar(sql)); }
  std::vector<std::string> numbers(const std::string& sql) {
    const std::vector<std::vector<std::string>> all = rows(sql);
    return all.empty() ? std::vector<std::string>{} : all.front();
  }
  std::string count(const std::string& table) { return scalar("SELECT COUNT(*) FROM " + table); }
  // End stock of each balance row of an item, "PERIOD LOT CCOSTO=stock".
  std::vector<std::string> stocks(const std::string& item) {
    std::vector<std::string> out;
    for (const auto& r : rows("SELECT ANO || MES, LOTENROINTERNO, CCOSTO, Q_INICIAL + EXIST FROM SAI WHERE "
                              "ARTICULO = '" + item + "' ORDER BY ANO, MES, LOTENROINTERNO, CCOSTO")) {
      out.push_back(r[0] + " " + r[1] + " " + r[2] + "=" + fmt::format("{}", std::stod(r[3])));
    }
    return out;
  }
};

}  // namespace velt1::test
