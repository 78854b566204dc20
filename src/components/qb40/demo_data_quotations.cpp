/*
 * Adds one quotation with three lines, using the customer, employee and payment form of the
 * earlier demonstration steps. Header totals and lines come from the same table, so they agree.
 */
#include "components/qb40/demo_data_quotations.h"

#include <string_view>

#include "components/qb40/demo_writer.h"
#include "components/qb40/tables.h"

namespace velt1::qb40 {
namespace {

// Ties the lines to their header through CNSCTZ.
constexpr std::string_view kKey = "011012026060132400001";

struct QuotedItem {
  std::string_view number, article, description;
  double quantity, price;
};
constexpr QuotedItem kItems[] = {
    {"1", "A001", "Tornillo hexagonal 1/4 x 2", 3, 850},
    {"2", "A002", "Cemento gris de uso general", 10, 32500},
    {"3", "A003", "Pintura vinílica blanca", 2, 64000},
};

}  // namespace

db::DbError insertQuotationDemoData(db::Connection& connection, Date day, int& inserted) {
  demo::DemoWriter out(connection);
  CTZRecord header;
  header.CNSCTZ = kKey;
  header.COMPANIA = "01";
  header.BODEGA = "01";
  header.NRO_CTZ = "1";
  header.IDTERCERO = "CLI001";
  header.COMPRADOR = "F001";
  header.F_EMISION = day;
  header.FORMAPAGO = "CONTADO";
  header.TASA_MORA = 2;
  header.PORC_DSCTO = 5;
  double sum = 0;
  for (const QuotedItem& i : kItems) sum += i.quantity * i.price;
  // 3 × 850 + 10 × 32500 + 2 × 64000 = 455550.
  header.TOTAL_CTZ = sum;
  // The 0.05 repeats the 5 percent of PORC_DSCTO, so both change together: 455550 - 22777.5 =
  // 432772.5, and half of that is 216386.25.
  header.TOTAL_DESC = sum - sum * 0.05;
  header.TOTAL_PERS = header.TOTAL_DESC / 2;
  // The update's test on CONSECUTIVO leaves alone a counter that has already reached 1 or more, so
  // the series never goes back.
  if (out.add(header)) {
    // The series goes on after the quotation's number.
    out.fail(connection.execute("UPDATE GCSS SET CONSECUTIVO = 1 WHERE COMPANIA = '01' AND PREFIJO = 'CTZ' AND "
                                "CONSECUTIVO < 1"));
  }
  for (const QuotedItem& i : kItems) {
    CTZIRecord row;
    row.CNSCTZ = kKey;
    row.ITEM_CTZ = i.number;
    row.ARTICULO = i.article;
    row.DESCRIPCION = i.description;
    row.Q_COTIZ = i.quantity;
    // Q_OFRECIDA receives the unit price and PCIO_UNT_OFR the line amount: 850 and 2550 for item
    // 1.
    row.Q_OFRECIDA = i.price;
    row.PCIO_UNT_OFR = i.quantity * i.price;
    out.add(row);
  }
  inserted += out.inserted();
  return out.error();
}

}  // namespace velt1::qb40
