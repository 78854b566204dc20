// The price-list and payment-form procedures through `velt1 run` on a
// demonstration database of each engine, and their place in the menu.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/db/connection.h"
#include "support/engines.h"
#include "support/host_program.h"

namespace velt1::test {
namespace {

namespace fs = std::filesystem;

class RunPricing : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const HostRun init =
        runHost({"init", "--database", url(), "--demo"}, HostOptions{{}, {"VELT1_PWHASH=min", "VELT1_PASSWORD=" + kPassword}, {}});
    ASSERT_EQ(init.status, 0) << init.err;
    script_ = fs::temp_directory_path() / ("velt1-pricing-" + std::to_string(getpid()) + ".jsonl");
  }
  void TearDown() override {
    fs::remove(script_);
    EngineTest::TearDown();
  }

  static inline const std::string kPassword = "Clave-demo-77";

  HostRun run(const std::string& procedure, const std::vector<std::string>& lines,
              const std::vector<std::string>& extra = {}) {
    std::ofstream out(script_);
    for (const std::string& line : lines) out << line << "\n";
    out.close();
    std::vector<std::string> args{"run", procedure, "--script", script_.string(), "--database", url(),
                                  "--company", "01", "--warehouse", "01", "--year", "2024", "--month", "03",
                                  "--user", "demo", "--timeout", "5"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runHost(args, HostOptions{{}, {"VELT1_PASSWORD=" + kPassword}, {}});
  }

  std::string scalar(const std::string& sql) {
    db::DbError error;
    auto conn = db::Connection::open(url(), error);
    auto rows = conn->query(sql);
    return rows->next() ? rows->text(0) : "(sin filas)";
  }

  fs::path script_;
};

TEST_P(RunPricing, ThePaymentFormListShowsTheDemonstrationForms) {
  const std::string window = R"({"window":"Seleccionar Forma de Pago"})";
  const HostRun r = run("VELT1:SLCFPF", {window, R"({"rows":"?Browse:1","count":2})",
                                         R"({"expect":"?Select:2","hidden":true})", R"({"press":"?Close"})"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

const std::string kForm = R"({"window":"Actualiza Listas de Precios"})";

TEST_P(RunPricing, ANewPriceLineOfTheItemReadByWhere) {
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
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM RLP, LIP WHERE RLP.CODIGO_ITEM = 'A003' AND RLP.LISTA_PRECIOS = 'MAYORISTA' "
                   "AND LIP.CNSLIP = RLP.CNSLIP AND LIP.LISTA_PRECIOS = 'MAYORISTA' AND RLP.COMPANIA = '01'"),
            "1");
}

TEST_P(RunPricing, AStoredLineShownInViewIsLeftAsItWas) {
  const HostRun r = run("VELT1:FRMRLP",
                        {kForm, R"({"expect":"?LIP:TIPO_DEPENDENCIA","text":"MAYOR"})",
                         R"({"expect":"?RLP:PRECIO","disabled":false})", R"({"press":"?OK"})"},
                        {"--request", "view", "--where", "CODIGO_ITEM=A002", "--where", "LISTA_PRECIOS=MAYORISTA"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(R"({"response":"Cancelled"})"), std::string::npos) << r.out;
}

VELT1_ON_BOTH_ENGINES(RunPricing);

}  // namespace
}  // namespace velt1::test
