// The item price lists and the request item form through `velt1 run` on a
// demonstration database of each engine.
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "support/demo_run_test.h"

namespace velt1::test {
namespace {

// Runs the price-list selectors and the request item form as scripts against the demonstration
// data. The base class supplies run() and the database access; each test reads the exit status
// first, and the form test then looks up the row it saved.
class RunPriceLists : public DemoRunTest {};

const std::string kList = R"({"window":"Precios Por  Articulo"})";

TEST_P(RunPriceLists, EveryMemberShowsTheItemsPriceLines) {
  // Four procedures share one window and one script; the trace names the one that failed.
  for (const char* member : {"VELT1:SLCARTRLP1", "VELT1:SLCARTRLP", "VELT1:SLCARTRLPCOM", "VELT1:SLCARTRLPV"}) {
    SCOPED_TRACE(member);
    // Cemento (A002) is listed first by description, with two price lines.
    const HostRun r = run(member, {kList, R"({"select":"?Browse:1","row":1})", R"({"rows":"?Browse:2","count":2})",
                                   R"({"press":"?Close"})"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
}

TEST_P(RunPriceLists, ARequestItemIsPricedAndSaved) {
  // The item form needs a parent request, so one is stored first and handed over through --where
  // by its key R1.
  ASSERT_TRUE(connect()->execute("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, IND_CONVENIO) VALUES "
                                 "('R1', '01', '01', 'S-100', 'N')")
                  .ok());
  const HostRun r = run("VELT1:FRMPAFD",
                        {R"({"window":"Registro Items de Salidas"})", R"({"expect":"?PAF:PEDIDO","text":"S-100"})",
                         R"({"expect":"?PAFD:ITEM_P","text":"0001"})", R"({"set":"?PAFD:ARTICULO","value":"A001"})",
                         R"({"expect":"?PAFD:PRECIO","text":"850.00"})",
                         R"({"set":"?PAFD:Q_P_SOLICITA","value":"3"})", R"({"press":"?OK"})"},
                        {"--request", "insert", "--where", "PAF:CNSPAF=R1"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(R"({"response":"Completed"})"), std::string::npos) << r.out;
  // The script never sets the item number or the price list: "0001" and "GENERAL" must come from
  // the form itself.
  EXPECT_EQ(scalar("SELECT ITEM_P || '|' || ARTICULO || '|' || LISTAPRECIOS FROM PAFD WHERE CNSPAF = 'R1'"),
            "0001|A001|GENERAL");
}

}  // namespace

VELT1_ON_BOTH_ENGINES(RunPriceLists);

}  // namespace velt1::test
