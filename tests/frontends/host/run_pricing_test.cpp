// The price-list and payment-form procedures through `velt1 run` on a
// demonstration database of each engine, and their place in the menu.
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "support/demo_run_test.h"

namespace velt1::test {
namespace {

// Runs the payment-form list and the price-list form as scripts on the demonstration data. The
// list is just read and closed, while the form is tried once for a new line and once in view, with
// the answer printed at the end telling whether it was completed.
class RunPricing : public DemoRunTest {};

TEST_P(RunPricing, ThePaymentFormListShowsTheDemonstrationForms) {
  const std::string window = R"({"window":"Seleccionar Forma de Pago"})";
  // Started on its own, the list has no caller to hand a choice to, and its select button is
  // expected to be hidden.
  const HostRun r = run("VELT1:SLCFPF", {window, R"({"rows":"?Browse:1","count":2})",
                                         R"({"expect":"?Select:2","hidden":true})", R"({"press":"?Close"})"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

const std::string kForm = R"({"window":"Actualiza Listas de Precios"})";

TEST_P(RunPricing, ANewPriceLineOfTheItemReadByWhere) {
  // The three conditions together name one item, whose code the new line must show without it
  // being typed.
  const HostRun r = run("VELT1:FRMRLP",
                        {kForm, R"({"expect":"?RLP:CODIGO_ITEM","text":"A003"})",
                         R"({"expect":"?RLP:IDENTIFICADOR","text":"Articulo"})",
                         R"({"set":"?RLP:PRECIO","value":"59000"})", R"({"set":"?RLP:MONEDA_PATRON","value":"COP"})",
                         R"({"set":"?RLP:LISTA_PRECIOS","value":"MAYORISTA"})",
                         R"({"expect":"?LIP:TIPO_DEPENDENCIA","text":"MAYOR"})", R"({"press":"?OK"})"},
                        {"--request", "insert", "--where", "ART:COMPANIA=01", "--where", "ART:BODEGA=01", "--where",
                         "ART:ARTICULO=A003"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(R"({"response":"Completed"})"), std::string::npos) << r.out;
  // Joining on CNSLIP proves that the line points to the right list, beyond carrying its name.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM RLP, LIP WHERE RLP.CODIGO_ITEM = 'A003' AND RLP.LISTA_PRECIOS = 'MAYORISTA' "
                   "AND LIP.CNSLIP = RLP.CNSLIP AND LIP.LISTA_PRECIOS = 'MAYORISTA' AND RLP.COMPANIA = '01'"),
            "1");
}

TEST_P(RunPricing, AStoredLineShownInViewIsLeftAsItWas) {
  const HostRun r = run("VELT1:FRMRLP",
                        {kForm, R"({"expect":"?LIP:TIPO_DEPENDENCIA","text":"MAYOR"})",
                         R"({"expect":"?RLP:PRECIO","disabled":false})", R"({"press":"?OK"})"},
                        {"--request", "view", "--where", "CODIGO_ITEM=A002", "--where", "LISTA_PRECIOS=MAYORISTA"});
  // The price field stays enabled in view, so the Cancelled answer after OK is what marks the line
  // as not saved.
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(R"({"response":"Cancelled"})"), std::string::npos) << r.out;
}

VELT1_ON_BOTH_ENGINES(RunPricing);

}  // namespace
}  // namespace velt1::test
