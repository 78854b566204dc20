// The return voucher on both engines: a posting's rows with their delivered,
// returned and balance quantities, tax by the rate table, the price switch,
// an empty queue, the trace lines as text; and the exported report over
// PAFD with its header, item and run lines, numbers without grouping.
#include "dispatch/RptPAFDevolucion.h"

#include "components/qb40/log_table.h"
#include "voucher_fixture.h"

namespace velt1::test {
namespace {

using Lines = std::vector<std::string>;

class RptPAFDevolucionTest : public VoucherTest {
 protected:
  // The outcome is read from the thread state after the call. Without a second argument the type
  // is 2, a return; an explicit std::nullopt reaches the report as no type at all.
  ui::Response run(qb40::QPAFD& items, std::optional<std::uint8_t> type = 2) {
    dispatch::RptPAFDevolucion(items, type);
    return ui::threadState().GlobalResponse;
  }
  static qb40::QPAFD queueOf(const std::vector<qb40::PAFDRecord>& rows) {
    qb40::QPAFD queue;
    for (const qb40::PAFDRecord& r : rows) queue.add(r);
    return queue;
  }
};

// A's balance is 10 - 8 + 2 = 4, since returned units are owed again; its amount is 2 × 10 = 20
// plus 16 % tax, 3.20, giving 23.20. B's balance is 4 - 4 + 1 = 1 and, without a tax code, its
// total stays 1 × 5 = 5.
TEST_P(RptPAFDevolucionTest, AReturnPrintsDeliveredReturnedBalanceAndItsTax) {
  // Requested 10, delivered 8, returning 2 at price 10; B has no tax code.
  qb40::QPAFD items = queueOf({row("0001", "A", 10, 8, 0, 2, 10), row("0002", "B", 4, 4, 0, 1, 5)});
  // The destination is a global that must be set before each run: "MetaFile" gives the pages that
  // pageTexts() reads, "Archivo" the text lines that archivo() reads.
  NUV::DESTINO.set("MetaFile");
  ASSERT_EQ(run(items), ui::Response::Completed);
  const Lines texts = pageTexts();
  for (const char* shown : {"Control de Devoluciones de Inventario", "Ref - Velt1:RptPAFDevolucion", "00000123",
                            "Luis Paz", "Guantes", "8.00", "2.00", "4.00", "10.00", "16.00", "3.20", "23.20",
                            "Gasas", "5.00", "1.00", "Elaboro"}) {
    EXPECT_TRUE(shows(texts, shown)) << shown;
  }
  EXPECT_EQ(indexLines().at(0), "#REPORT,AT(302,1198,7875,8990),PAPER(PAPER:LETTER)#DETAIL,AT(,,,708)");

  // The same queue is printed a second time, so the expected totals also show that the first run
  // left the rows in place and that the sums start again from zero.
  NUV::DESTINO.set("Archivo");
  ASSERT_EQ(run(items), ui::Response::Completed);
  // The last item's values, then the totals (delivered 12, returned 3,
  // balances 4 + 1, prices 15, tax 3.20, totals 23.20 + 5).
  EXPECT_EQ(archivo(), (Lines{"Gasas,UND,000000000001.00,000000000005.00,000000000005.00,000000000001.00,"
                              "000000000000.00,000000000000.00,000000000004.00,B,SB,UB,CB,DB,PB,SGB,GB,EB,AB,"
                              "000000000012.00,000000000003.00,000000000005.00,000000000015.00,000000000003.20,"
                              "000000000028.20,Totales ...,ana,Elaboro,Aprobo,Reviso,"}));
}

// The row has 2 to deliver and 2 to return, so quantity and amounts agree for both types and the
// balance tells them apart: 10 - 5 - 2 = 3 for a dispatch, 10 - 5 + 2 = 7 for a return.
TEST_P(RptPAFDevolucionTest, TheTypeAndThePriceSwitchDecideQuantityBalanceAndPrices) {
  struct Case {
    const char* name;
    std::optional<std::uint8_t> type;
    // Null means that no row for the switch exists, in which case prices print; "0" stores a row
    // that turns them off.
    const char* priceSwitch;
    const char* line;
  };
  const Case cases[] = {
      {"a dispatch: the quantity to deliver, balance after it", 1, nullptr,
       "Guantes,CAJ,000000000002.00,000000000010.00,000000000023.20,000000000003.00,000000000016.00,"
       "000000000003.20,000000000005.00,A,SA,UA,CA,DA,PA,SGA,GA,EA,AA,000000000005.00,000000000002.00,"
       "000000000003.00,000000000010.00,000000000003.20,000000000023.20,Totales ...,ana,Elaboro,Aprobo,Reviso,"},
      {"no type reads as a return", std::nullopt, nullptr,
       "Guantes,CAJ,000000000002.00,000000000010.00,000000000023.20,000000000007.00,000000000016.00,"
       "000000000003.20,000000000005.00,A,SA,UA,CA,DA,PA,SGA,GA,EA,AA,000000000005.00,000000000002.00,"
       "000000000007.00,000000000010.00,000000000003.20,000000000023.20,Totales ...,ana,Elaboro,Aprobo,Reviso,"},
      {"prices switched off: blank prices, zero sums", 2, "0",
       "Guantes,CAJ,000000000002.00,000000000000.00,000000000000.00,000000000007.00,000000000000.00,"
       "000000000000.00,000000000005.00,A,SA,UA,CA,DA,PA,SGA,GA,EA,AA,000000000005.00,000000000002.00,"
       "000000000007.00,000000000000.00,000000000000.00,000000000000.00,Totales ...,ana,Elaboro,Aprobo,Reviso,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the switch row, so a null priceSwitch really tests its absence
    // whatever the order of the cases.
    exec("DELETE FROM VSV WHERE IDVARIABLE = 'Velt1:RptPafPrecio'");
    if (c.priceSwitch != nullptr) {
      exec(std::string("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Velt1:RptPafPrecio', "
                       "'Precio', 'Numerica', '") + c.priceSwitch + "')");
    }
    // Requested 10, delivered 5, with 2 to deliver and 2 to return.
    qb40::QPAFD items = queueOf({row("0001", "A", 10, 5, 2, 2, 10)});
    ASSERT_EQ(run(items, c.type), ui::Response::Completed);
    EXPECT_EQ(archivo(), (Lines{c.line}));
  }
}

// With no rows there is nothing to carry the request's key, so the request is loaded beforehand.
// The report must still complete and print its header and signatures.
TEST_P(RptPAFDevolucionTest, AnEmptyQueuePrintsHeaderAndSignaturesAndALineOfZeroTotals) {
  loadRequest();
  qb40::QPAFD none;
  NUV::DESTINO.set("MetaFile");
  ASSERT_EQ(run(none), ui::Response::Completed);
  const Lines texts = pageTexts();
  EXPECT_TRUE(shows(texts, "Control de Devoluciones de Inventario"));
  EXPECT_TRUE(shows(texts, "Reviso"));
  EXPECT_FALSE(shows(texts, "Despacho No."));
  NUV::DESTINO.set("Archivo");
  ASSERT_EQ(run(none), ui::Response::Completed);
  // The line keeps its full layout when nothing was read: texts are empty between their commas,
  // while quantities, prices and the six totals are written as padded zeros. A reader of the file
  // can therefore count on the same field positions.
  EXPECT_EQ(archivo(), (Lines{",,000000000000.00,000000000000.00,000000000000.00,000000000000.00,000000000000.00,"
                              "000000000000.00,000000000000.00,,,,,,,,,,,000000000000.00,000000000000.00,"
                              "000000000000.00,000000000000.00,000000000000.00,000000000000.00,Totales ...,ana,"
                              "Elaboro,Aprobo,Reviso,"}));
}

// The trace names each field of a copied entry and its value as text.
TEST_P(RptPAFDevolucionTest, TraceLinesWriteTheEntriesFieldsAsText) {
  TempFolder logFolder;
  // The log's file name is a global setting. It is pointed at the temporary folder before opening
  // and put back to the default before the lines are checked.
  qb40::setRRUFileName((logFolder / "VELT1LOG.TXT").string());
  ASSERT_TRUE(qb40::openRRU());
  qb40::QPAFD items = queueOf({row("0001", "A", 10, 8, 0, 2, 10)});
  ASSERT_EQ(run(items), ui::Response::Completed);
  // The log is closed before it is read, so that everything written is in the file by then.
  qb40::RRU().close();
  const Lines log = linesOf((logFolder / "VELT1LOG.TXT").string());
  qb40::setRRUFileName(qb40::kDefaultRRUFileName);
  ASSERT_GE(log.size(), 5U);
  EXPECT_EQ(log[0], " RECORDS(In:QPAFD) 1");
  EXPECT_EQ(log[1], " Cargar_QPAFD RECORDS(In:QPAFD) 1");
  // rfind with position 0 can match only at the start of the line, so this is a prefix test; the
  // fields that follow are checked on their own below.
  EXPECT_EQ(log[2].rfind(" ADD QPAFD CNSPAF=K-1 ITEM_P=0001 ARTICULO=A Q_P_SOLICITA=10 Q_P_APROB_T=8 "
                         "Q_P_APROB_P=0 PRECIO=10 MONEDA= PER_TRA= F_TRANS=0 ",
                         0),
            0U)
      << log[2];
  EXPECT_NE(log[2].find(" CCOSTO=CA PROYECTO=PA "), std::string::npos);
  EXPECT_NE(log[2].find(" Q_P_APROB_D=2 "), std::string::npos);
  // A std::string can hold zero bytes that do not show when printed, so their absence is checked
  // explicitly: field padding must not reach the log.
  EXPECT_EQ(log[2].find('\0'), std::string::npos);
  EXPECT_EQ(log[3], " GLO:CNSPAF K-1");
  EXPECT_EQ(log[4], " RECORDS(QPAFD) 1");
  // These two lines are searched for in the whole log because their position is not fixed here.
  // The second shows the computed values without trailing zeros: 2 × 10 plus 16 % is 23.2.
  EXPECT_NE(std::find(log.begin(), log.end(), "In:Tipo 2 QPAFD:Q_P_APROB_T = 8 QPAFD:Q_P_APROB_P = 0"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "QPAFD:ARTICULO = A QPAFD:Q_P_APROB_P = 0 QPAFD:PRECIO = 10 LOC:SUBTOTAL = 23.2 "
                      "IPF:TASA = 16 LOC:VR_IVA = 3.2"),
            log.end());
}

// RptPAFDEV takes no queue, so these tests put their rows into the table with insert() instead of
// passing them in.
class RptPAFDEVTest : public VoucherTest {};

// The header names 32 columns, the same number as the fields of an item line; BODEGA and
// DESCRIPCION each occur twice, so columns must be found by position, not by name.
constexpr const char* kListHeader =
    "EMPRESA,NIT,BODEGA,DESCRIPCION,USUARIO,PEDIDO,FECHA PEDIDO,BODEGA,NRO NAVEGACION,COD_PIDIO,NOM_PIDIO,"
    "COD_ENTREGA,NOM_ENTREGA,ARTICULO,DESCRIPCION,UND,SOLICITADA,APROBADA,SALDO,PRECIO,IVA,VALOR IVA,SUBTOTAL,"
    "CCOSTO,Depto,SUCURSAL,UBICACION,AREA,SECCION,GRUPO,SUBGRUPO,PROYECTO";

TEST_P(RptPAFDEVTest, ListsTheItemsToDeliverWithUngroupedNumbersAndRunningTotals) {
  // Of 3000 requested, 2000 are to be delivered, which leaves a SALDO of 1000.
  insert(row("0001", "A", 3000, 0, 2000, 0, 1000));
  insert(row("0002", "B", 4, 0, 0, 0, 5));  // nothing to deliver: not listed
  ASSERT_NO_FATAL_FAILURE();
  dispatch::RptPAFDEV();
  ASSERT_EQ(ui::threadState().GlobalResponse, ui::Response::Completed);
  const Lines lines = archivo();
  // Header, A's item line and the closing run line; B adds no line of its own.
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], kListHeader);
  // 2000 × 1000 = 2,000,000 and its tax of 16 %: widths kept, no commas.
  EXPECT_EQ(lines[1],
            "Empresa Uno,800100,01,Central,ana,00000123,81882,01,NAV-7,F1,Luis Paz,F2,Eva Rios,A,Guantes,CAJ,3000,"
            "  2000.00,  1000.00,      1000.00,  16.00,    320000.00,   2320000.00,CA,DA,SA,UA,AA,EA,GA,SGA,PA");
  EXPECT_EQ(fieldsOf(lines[1], ',').size(), 32U);
  // The last row read is B's.
  EXPECT_EQ(lines[2], "Guantes,CAJ,000000000000.00,000000000005.00,000002320000.00,000000001000.00,"
                      "000000000016.00,000000320000.00,000000000004.00,B,SB,UB,CB,DB,PB,SGB,GB,EB,AB,"
                      "000000000000.00,000000000000.00,000000001000.00,000000001000.00,000000320000.00,"
                      "000002320000.00,Totales ...,ana,Elaboro,Aprobo,Reviso,");

  NUV::DESTINO.set("MetaFile");
  dispatch::RptPAFDEV();
  const Lines texts = pageTexts();
  // The running totals band under the item.
  EXPECT_TRUE(shows(texts, "Totales ..."));
  // Printed pages group the thousands, unlike the exported lines above.
  EXPECT_TRUE(shows(texts, "2,320,000.00"));
  EXPECT_TRUE(shows(texts, "Velt1:RptPAFDEV"));
  EXPECT_EQ(indexLines().at(0), "#REPORT,AT(302,1198,7875,8990),PAPER(PAPER:LETTER)#DETAIL,AT(,,,760)");
}

// The totals band prints under each item from the first one that brings the
// running total above 0.
TEST_P(RptPAFDEVTest, RunningTotalsPrintOnceTheSumIsAboveZero) {
  // First by insertion, item and article alike, whatever order the server
  // reads them in.
  insert(row("0001", "A", 1, 0, 1, 0, 0));  // price 0: the sum stays 0
  // Article B has no tax, so the line amounts are plainly quantity × price.
  insert(row("0002", "B", 2, 0, 2, 0, 5));  // 10
  insert(row("0003", "B", 2, 0, 2, 0, 4));  // 8, 18 in all
  ASSERT_NO_FATAL_FAILURE();
  NUV::DESTINO.set("MetaFile");
  dispatch::RptPAFDEV();
  ASSERT_EQ(ui::threadState().GlobalResponse, ui::Response::Completed);
  const Lines texts = pageTexts();
  // After the first item the sum is 0 and no band prints; after the second it is 10 and after the
  // third 18, hence two bands.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Totales ..."), 2);
  EXPECT_TRUE(shows(texts, "18.00"));
}

// A TEST_P suite runs only when it is instantiated, and each fixture class is a suite of its own,
// so a further fixture needs its own line here.
VELT1_ON_BOTH_ENGINES(RptPAFDevolucionTest);
VELT1_ON_BOTH_ENGINES(RptPAFDEVTest);

}  // namespace
}  // namespace velt1::test
