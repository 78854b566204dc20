// The vehicle request form and the pending item list through `velt1 run`
// on a demonstration database of each engine.
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "support/demo_run_test.h"

namespace velt1::test {
namespace {

// Runs the host program with scripted JSON steps that check a window, a text or a row count, or
// act on a control. The first test inserts a request and then reopens it by the stored key, so its
// second run depends on what the first one saved. SQL read from the same database, not the screen,
// gives the final answer.
const std::string kForm = R"({"window":"Registro de Solicitudes de Salida "})";

class RunVehicleRequests : public DemoRunTest {};

TEST_P(RunVehicleRequests, ANewRequestTakesItsVehicleAndIsChangedByWhere) {
  // kForm is listed twice because the form is expected again after the vehicle window's selection,
  // before its filled text is checked.
  HostRun r = run("VELT1:FRMPAFVEC",
                  {kForm, R"({"set":"?PAF:COD_PIDIO","value":"F001"})",
                   R"({"expect":"?PAF:NOM_PIDIO","text":"Carlos Restrepo"})", R"({"press":"?Button8"})",
                   R"({"window":"Datos Adicionales"})", R"({"press":"?Select"})", kForm,
                   R"({"expect":"?PAF:IDAFILIADO","text":"71234567"})", R"({"press":"?OK"})"},
                  {"--request", "insert"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(R"({"response":"Completed"})"), std::string::npos) << r.out;
  EXPECT_EQ(scalar("SELECT TRAMITE || '|' || IDNAVEGACION || '|' || IDCONTRATANTE FROM PAF"), "1|VEH-001|D-01");

  // No WHERE clause is used, so the queries count on the inserted row being the one row in PAF.
  const std::string key = scalar("SELECT CNSPAF FROM PAF");
  r = run("VELT1:FRMPAFVEC",
          {kForm, R"({"expect":"?PAF:IDNAVEGACION","text":"VEH-001"})", R"({"press":"?PAF:TRAMITE"})",
           R"({"press":"?OK"})"},
          {"--request", "change", "--where", "PAF:CNSPAF=" + key});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // TRAMITE went from 1 to 4, and PEDIDO now holds D-01, the value IDCONTRATANTE had after the
  // insert.
  EXPECT_EQ(scalar("SELECT TRAMITE || '|' || PEDIDO FROM PAF"), "4|D-01");
}

TEST_P(RunVehicleRequests, ThePendingItemListOpensEmptyWithoutADistributor) {
  const HostRun r = run("VELT1:SLCPAFD", {R"({"window":"Articulos Pendientes"})",
                                          R"({"rows":"?Browse:1","count":0})", R"({"press":"?Close"})"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(R"({"response":"Cancelled"})"), std::string::npos) << r.out;
}

VELT1_ON_BOTH_ENGINES(RunVehicleRequests);

}  // namespace
}  // namespace velt1::test
