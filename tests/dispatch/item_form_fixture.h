// The starting point of the dispatch item forms: request P1 (S-1, dated
// 2024/03/15) of company EMP1 and warehouse 01, its items, the articles and
// their balances, and the form opened as the dispatch browse opens it (the
// request, the item and the warehouse's request parameters in the buffers).
#pragma once

#include <fmt/format.h>

#include <atomic>
#include <functional>
#include <string>

#include "interfaces/qb40.h"
#include "platform/ui/thread_state.h"
#include "support/signed_on_test.h"

namespace velt1::test {

class ItemFormTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, F_PEDIDO) VALUES ('P1', 'EMP1', '01', 'S-1', " +
         dateLiteral(2024, 3, 15) + ")");
  }

  struct Article {
    std::string warehouse = "01";
    std::string code = "A";
    std::string description = "Ron Viejo";
    int batches = 0;
    std::string replenishment = "";
    double minimum = 0, reorderPoint = 0, maximum = 0;
  };
  void article(const Article& a) {
    exec(fmt::format("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, PRESENTACION, UND, INDLOTE, "
                     "TIPO_REPOSICION, STOCK_MINIMO, PUNTO_REORDEN, NIVEL_SUPERIOR) VALUES ('EMP1', '{}', '{}', "
                     "'{}', 'Botella 750', 'UND', {}, '{}', {}, {}, {})",
                     a.warehouse, a.code, a.description, a.batches, a.replenishment, a.minimum, a.reorderPoint,
                     a.maximum));
  }
  struct Item {
    std::string number = "0001";
    std::string code = "A";
    double requested = 10, delivered = 0, toDeliver = 0;
    std::string delivering = "";
    std::string location = "";
    std::string batch = "";
  };
  void item(const Item& i) {
    exec(fmt::format("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, Q_P_SOLICITA, Q_P_APROB_T, Q_P_APROB_P, "
                     "BODEGAENTREGA, UBICACION, LOTENROINTERNO, UNDCIAL) VALUES ('P1', '{}', '{}', {}, {}, {}, "
                     "'{}', '{}', '{}', 'UND')",
                     i.number, i.code, i.requested, i.delivered, i.toDeliver, i.delivering, i.location, i.batch));
  }
  // The end stock of one combination of the article in 2024/03.
  void balance(const std::string& warehouse, const std::string& code, double stock,
               const std::string& location = "") {
    exec(fmt::format("INSERT INTO SAI (COMPANIA, BODEGA, ANO, MES, ARTICULO, UBICACION, Q_INICIAL, EXIST) VALUES "
                     "('EMP1', '{}', '2024', '03', '{}', '{}', {}, 0)",
                     warehouse, code, location, stock));
  }
  void replenishmentWarning(bool on) {
    exec(std::string("DELETE FROM VSS"));
    exec(std::string("INSERT INTO VSS (BODEGA, AVISOREPOSICION) VALUES ('01', '") + (on ? "1" : "0") + "')");
  }

  // Runs `form` on item `number` of P1 with `request`, as the browse does.
  void open(ui::Request request, const std::function<void()>& form, const std::string& number = "0001") {
    user_.start([this, request, form, number] {
      qb40::Buffers& b = qb40::buffers();
      qb40::Managers& m = qb40::managers();
      b.PAF.CNSPAF = "P1";
      if (m.PAF.tryFetch("PAFLLAVE0") != Level::Benign) return;
      b.PAFD.CNSPAF = "P1";
      b.PAFD.ITEM_P = number;
      if (m.PAFD.tryFetch("PAFDLLAVE0") != Level::Benign) return;
      b.VSS.BODEGA = "01";
      if (m.VSS.tryFetch("VSSLLAVE") != Level::Benign) m.VSS.clearRecord();
      ui::threadState().GlobalRequest = request;
      form();
      response_ = ui::threadState().GlobalResponse;
    });
  }

  std::string stored(const std::string& column) {
    return scalar("SELECT " + column + " FROM PAFD WHERE CNSPAF = 'P1' AND ITEM_P = '0001'");
  }
  // The message shown next, answered with OK: "text|caption".
  std::string nextMessage() {
    const auto shown = user_.waitMessage();
    if (!shown) return "(ninguno)";
    user_.answer(ui::kButtonOk);
    return shown->text + "|" + shown->caption;
  }

  std::atomic<ui::Response> response_{ui::Response::None};
};

}  // namespace velt1::test
