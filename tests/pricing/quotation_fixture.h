// What the quotation tests share: a signed-on database with a client, a
// seller, a payment form, articles of the user's warehouse and a helper
// for each quotation row.
#pragma once

#include <fmt/format.h>

#include <string>

#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "support/signed_on_test.h"

namespace velt1::test {

// Stores the master rows that quotations refer to and gives tests small helpers to add series,
// headers and items and to read results back. A test calls quotation() for the header and item()
// for its lines under the same key, runs the code under test, then compares totals(). The helpers
// put their texts between quotes as they are, so arguments must not contain a single quote.
class QuotationTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    // The base may have skipped or failed, and its return does not end this function.
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO PRO (IDTERCERO, NIT, RAZONSOCIAL, DIRECCION) VALUES "
         "('CLI001', '900555666', 'Constructora Horizonte Ltda.', 'Avenida 3 # 45-67')");
    exec("INSERT INTO FUN (IDFUNCIONARIO, NOMBRE, APELLIDO) VALUES ('V01', 'Laura', 'Gomez')");
    exec("INSERT INTO FPF (FORMAPAGO, DESCRIPCION) VALUES ('CONTADO', 'Pago de contado')");
    article("EMP1", "01", "A001", "Tornillo hexagonal 1/4 x 2", "Caja por 100");
    article("EMP1", "01", "A002", "Cemento gris", "Bulto 50 kg");
    // The same code as in warehouse 01 with another description, so a lookup that ignores the
    // warehouse shows up.
    article("EMP1", "02", "A001", "Tornillo de la bodega dos", "Caja");
  }

  void article(const std::string& company, const std::string& warehouse, const std::string& code,
               const std::string& description, const std::string& presentation) {
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, PRESENTACION) VALUES ('" + company + "', '" +
         warehouse + "', '" + code + "', '" + description + "', '" + presentation + "')");
  }
  void series(const std::string& company, int last) {
    exec("INSERT INTO GCSS (COMPANIA, PREFIJO, CONSECUTIVO, LIMITE) VALUES ('" + company + "', 'CTZ', " +
         std::to_string(last) + ", 0)");
  }
  // The number of persons is stored in TASA_MORA. The totals start at zero, so any other value was
  // put there later; a total of 150.5 with discount 10 and 3 persons corresponds to 135.45 and
  // 45.15.
  void quotation(const std::string& key, const std::string& warehouse, const std::string& number,
                 double discount = 0, double persons = 1, const std::string& company = "EMP1") {
    exec("INSERT INTO CTZ (CNSCTZ, COMPANIA, BODEGA, NRO_CTZ, IDTERCERO, COMPRADOR, F_EMISION, FORMAPAGO, "
         "TASA_MORA, PORC_DSCTO, TOTAL_CTZ, TOTAL_DESC, TOTAL_PERS) VALUES ('" + key + "', '" + company + "', '" +
         warehouse + "', '" + number + "', 'CLI001', 'V01', " + dateLiteral(2025, 3, 7) + ", 'CONTADO', " +
         std::to_string(persons) + ", " + std::to_string(discount) + ", 0, 0, 0)");
  }
  void item(const std::string& key, const std::string& number, const std::string& article, double quantity,
            double price) {
    // Q_COTIZ takes the quantity, Q_OFRECIDA the price and PCIO_UNT_OFR their product: quantity 2
    // at 10.5 is stored as 2, 10.5 and 21. The description is left empty.
    exec("INSERT INTO CTZI (CNSCTZ, ITEM_CTZ, ARTICULO, DESCRIPCION, Q_COTIZ, Q_OFRECIDA, PCIO_UNT_OFR) VALUES ('" +
         key + "', '" + number + "', '" + article + "', '', " + std::to_string(quantity) + ", " +
         std::to_string(price) + ", " + std::to_string(quantity * price) + ")");
  }
  // The three stored totals, each in its shortest form ("150.5/135.45/45.15").
  std::string totals(const std::string& key) {
    auto rows = conn_->query("SELECT TOTAL_CTZ, TOTAL_DESC, TOTAL_PERS FROM CTZ WHERE CNSCTZ = '" + key + "'");
    // An unknown key gives a text that no expected total equals, instead of reading a row that is
    // not there.
    if (!rows->next()) return "(sin filas)";
    return fmt::format("{}/{}/{}", rows->real(0), rows->real(1), rows->real(2));
  }
  // Reads a stored header into this thread's buffer, as the browse leaves it.
  static bool readHeader(const std::string& key) {
    // The record is cleared before the key is set, so no field of an earlier header remains beside
    // the new key.
    qb40::buffers().CTZ = qb40::CTZRecord{};
    qb40::buffers().CTZ.CNSCTZ = key;
    return qb40::managers().CTZ.tryFetch("CTZLLAVE0") == Level::Benign;
  }
};

}  // namespace velt1::test
