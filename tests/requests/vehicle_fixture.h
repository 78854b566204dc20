// Vehicle requests on a fresh database: the vehicle group of the additional
// data, vehicles with their maximum load, requests, items and articles with
// their gross weight, and reads of what was stored.
#pragma once

#include <string>

#include "support/signed_on_test.h"

namespace velt1::test {

class VehicleRequestTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES "
         "('Tge:PafIDNAVEGACION', 'Numero de Navegacion Vehiculo', 'Alfanumerica', 'VEHIC')");
  }

  void vehicle(const std::string& code, const std::string& maximum) {
    exec("INSERT INTO WAD (GRUPO, CODIGO, CAMPO_8) VALUES ('VEHIC', '" + code + "', '" + maximum + "')");
  }
  void request(const std::string& key, const std::string& number, const std::string& state,
               const std::string& vehicleCode, const std::string& warehouse = "01") {
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, TRAMITE, IDNAVEGACION, IDCONTRATANTE, Q_T_PEDIDA, "
         "Q_T_APROBADA, F_PEDIDO) VALUES ('" + key + "', 'EMP1', '" + warehouse + "', '" + number + "', '" + state +
         "', '" + vehicleCode + "', 'D-01', 0, 0, " + dateLiteral(2024, 3, 4) + ")");
  }
  // An item numbered as the vehicle forms number them ("   1").
  void item(const std::string& key, int number, const std::string& article, const std::string& state,
            double quantity) {
    insertItem(key, number, article, state, quantity, "'', '', ''");
  }
  // An item in state "3" that took over item `originNumber` of `originKey`.
  void takenItem(const std::string& key, int number, const std::string& article, double quantity,
                 const std::string& originKey, int originNumber) {
    insertItem(key, number, article, "3", quantity,
               "'" + originKey + "', '" + itemNumber(originNumber) + "', '" + article + "'");
  }
  void article(const std::string& code, double weight) {
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND, PESO_BRUTO) VALUES ('EMP1', '01', '" + code +
         "', 'Articulo " + code + "', 'UND', " + std::to_string(weight) + ")");
  }

  void insertItem(const std::string& key, int number, const std::string& article, const std::string& state,
                  double quantity, const std::string& originValues) {
    exec("INSERT INTO PAFD (CNSPAF, ITEM_P, ARTICULO, ESTADO, Q_P_SOLICITA, Q_P_APROB_T, Q_P_APROB_P, UNDCIAL, "
         "CNSPAFO, ITEM_PO, ARTICULOO) VALUES ('" + key + "', '" + itemNumber(number) + "', '" + article + "', '" +
         state + "', " + std::to_string(quantity) + ", 0, 0, 'UND', " + originValues + ")");
  }

  static std::string itemNumber(int number) {
    std::string text = std::to_string(number);
    return std::string(text.size() < 4 ? 4 - text.size() : 0, ' ') + text;
  }
  // Columns of one item, joined by "|"; "(sin filas)" when it is gone.
  std::string stored(const std::string& key, int number, const std::string& columns) {
    return scalar("SELECT " + columns + " FROM PAFD WHERE CNSPAF = '" + key + "' AND ITEM_P = '" +
                  itemNumber(number) + "'");
  }
  std::string header(const std::string& key, const std::string& columns) {
    return scalar("SELECT " + columns + " FROM PAF WHERE CNSPAF = '" + key + "'");
  }
};

}  // namespace velt1::test
