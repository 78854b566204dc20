// Control-level security of the four request browses on both engines: every
// control each browse offers to security is one of its window's, so a
// group's rule disables it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "components/nuv40/security_admin.h"
#include "platform/ui/thread_state.h"
#include "requests/BrwPAF.h"
#include "requests/BrwPAFConvenio.h"
#include "requests/BrwPAFINAC.h"
#include "requests/BrwPAFVecAnula.h"
#include "requests/request_browse_fixture.h"

namespace velt1::test {
namespace {

// Ties the name under which security knows a browse to the window title the user waits for, the
// call that opens it and the controls to be ruled on.
struct SecuredBrowse {
  const char* display;
  const char* title;
  std::function<void()> run;
  std::vector<std::string> controls;
};

class RequestBrowseSecurityTest : public RequestBrowseTest {};

TEST_P(RequestBrowseSecurityTest, EverySecuredControlIsDisabledByItsRule) {
  // Three of the four browses share one title, so the title alone cannot tell which window is
  // open.
  const SecuredBrowse browses[] = {
      {"Velt1:BrwPAF", "Transcipcion de Solicitudes de Salida", [] { requests::BrwPAF(); },
       {"?LOC:PEDIDO", "?PAF:PEDIDO", "?loc:navegacion", "?Button10", "?Imprimir", "?Insert:2", "?Change:2",
        "?Delete:2", "?Insert:3", "?Change:3", "?Delete:3", "?Close", "?Help", "?Refrescar", "?Autorizar"}},
      {"Velt1:BrwPAFVecAnula", "Anulación de Solicitudes de Salida", [] { requests::BrwPAFVecAnula(); },
       {"?LOC:PEDIDO", "?Button13", "?Button6", "?loc:navegacion", "?Button10", "?Close", "?Help"}},
      {"Velt1:BrwPAFINAC", "Transcipcion de Solicitudes de Salida", [] { requests::BrwPAFINAC(); },
       {"?Inactivar", "?LOC:PEDIDO", "?PAF:PEDIDO", "?loc:navegacion", "?Button10", "?Insert:3", "?Close"}},
      {"Velt1:BrwPAFConvenio", "Transcipcion de Solicitudes de Salida",
       [] {
         // The request is set inside the run function, just before the call, so that this browse
         // opens for selection; it is the only one here whose list includes ?Select.
         ui::threadState().GlobalRequest = ui::Request::Select;
         requests::BrwPAFConvenio();
       },
       {"?LOC:PEDIDO", "?PAF:PEDIDO", "?Select", "?loc:navegacion", "?Button10", "?Close", "?Help"}},
  };
  for (const SecuredBrowse& browse : browses) {
    SCOPED_TRACE(browse.display);
    // The switch and all the rules are stored before the browse starts, so they are in place when
    // its window opens.
    ASSERT_TRUE(nuv40::setSecuritySwitch("VELT1", browse.display, true).ok());
    for (const std::string& control : browse.controls) {
      ASSERT_TRUE(nuv40::setSecurityCode("VELT1", browse.display, control, "G1", "1D").ok());
    }
    user_.start(browse.run);
    ASSERT_TRUE(user_.waitWindow(browse.title));
    // EXPECT rather than ASSERT lets the loop go on, so one run names every control that was not
    // disabled.
    for (const std::string& control : browse.controls) EXPECT_TRUE(user_.disabled(control)) << control;
    // Salir is disabled with the rest: the window closes all the same.
    ASSERT_TRUE(user_.closeWindow());
    // The browse must have ended before the next pass, or waiting for the same title could find
    // the old window.
    ASSERT_TRUE(user_.finish());
  }
}

VELT1_ON_BOTH_ENGINES(RequestBrowseSecurityTest);

}  // namespace
}  // namespace velt1::test
