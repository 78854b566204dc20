// The control-level security switch and codes, on both engines.
#include <string>

#include "components/nuv40/security_admin.h"
#include "interfaces/nuv40.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

// Checks the two stored settings behind control security, on both database engines. A switch
// belongs to an application and procedure, and a code belongs to an application, procedure,
// control and group. The tests store them with setSecuritySwitch and setSecurityCode, then read
// them with LEERSPR and LEERSCC. Readers answer with plain text and no error, so the tests also
// fix what they return when nothing is stored or the table cannot be read.
class ControlSecurity : public DatabaseTest {
 protected:
  void SetUp() override {
    setUpTables();
  }
};

TEST_P(ControlSecurity, SwitchPerApplicationAndProcedure) {
  // A switch that was not stored reads as an empty text, which callers can tell from "0", a switch
  // stored as off.
  EXPECT_EQ(nuv40::LEERSPR("VELT1", "Velt1:BrwMVI"), "");
  ASSERT_TRUE(nuv40::setSecuritySwitch("VELT1", "Velt1:BrwMVI", true).ok());
  ASSERT_TRUE(nuv40::setSecuritySwitch("VELT1", "Velt1:FrmMVI", false).ok());
  EXPECT_EQ(nuv40::LEERSPR("VELT1", "Velt1:BrwMVI"), "1");
  EXPECT_EQ(nuv40::LEERSPR("VELT1", "Velt1:FrmMVI"), "0");
  EXPECT_EQ(nuv40::LEERSPR("OTRA", "Velt1:BrwMVI"), "");

  // Storing the same switch again replaces the old value, so the answer turns from "1" to "0".
  ASSERT_TRUE(nuv40::setSecuritySwitch("VELT1", "Velt1:BrwMVI", false).ok());
  EXPECT_EQ(nuv40::LEERSPR("VELT1", "Velt1:BrwMVI"), "0");
}

TEST_P(ControlSecurity, CodesAreTwoCharactersPerControlAndGroup) {
  ASSERT_TRUE(nuv40::setSecurityCode("VELT1", "Velt1:BrwMVI", "?Insert:3", "VEN", "1d").ok());
  ASSERT_TRUE(nuv40::setSecurityCode("VELT1", "Velt1:BrwMVI", "?Change:3", "VEN", "2 ").ok());
  ASSERT_TRUE(nuv40::setSecurityCode("VELT1", "Velt1:BrwMVI", "?Delete:3", "VEN", "1").ok());
  // An empty group stores the code for groups without one of their own. VEN keeps its "1d" for
  // this control, while ADM gets "1X".
  ASSERT_TRUE(nuv40::setSecurityCode("VELT1", "Velt1:BrwMVI", "?Insert:3", "", "1X").ok());
  ASSERT_TRUE(nuv40::setSecurityCode("VELT1", "Velt1:FrmMVI", "?OK", "VEN", "2D").ok());

  struct Case {
    const char* procedure;
    const char* control;
    const char* group;
    const char* expected;
  };
  for (const Case& c : {
           Case{"Velt1:BrwMVI", "?Insert:3", "VEN", "1d"},  // the group's own code
           Case{"Velt1:BrwMVI", "?Change:3", "VEN", "2 "},  // blanks kept
           Case{"Velt1:BrwMVI", "?Delete:3", "VEN", "1 "},  // blank-filled to two
           Case{"Velt1:BrwMVI", "?Insert:3", "ADM", "1X"},  // the every-group code
           Case{"Velt1:BrwMVI", "?Change:3", "ADM", "  "},  // none for that group
           Case{"Velt1:BrwMVI", "?Select", "VEN", "  "},
           Case{"Velt1:FrmMVI", "?OK", "VEN", "2D"},
           Case{"Velt1:FrmMVI", "?Insert:3", "VEN", "  "},
       }) {
    SCOPED_TRACE(std::string(c.procedure) + " " + c.control + " " + c.group);
    EXPECT_EQ(nuv40::LEERSCC("VELT1", c.procedure, c.control, c.group), c.expected);
  }
  // The application is part of the key, so even the every-group code does not reach OTRA.
  EXPECT_EQ(nuv40::LEERSCC("OTRA", "Velt1:BrwMVI", "?Insert:3", "VEN"), "  ");

  ASSERT_TRUE(nuv40::setSecurityCode("VELT1", "Velt1:BrwMVI", "?Insert:3", "VEN", "2D").ok());
  EXPECT_EQ(nuv40::LEERSCC("VELT1", "Velt1:BrwMVI", "?Insert:3", "VEN"), "2D");
  // Two blanks take away the group's own code. The lookup then falls back to the every-group code,
  // so the answer is "1X" and not blanks.
  ASSERT_TRUE(nuv40::setSecurityCode("VELT1", "Velt1:BrwMVI", "?Insert:3", "VEN", "  ").ok());
  EXPECT_EQ(nuv40::LEERSCC("VELT1", "Velt1:BrwMVI", "?Insert:3", "VEN"), "1X");
}

TEST_P(ControlSecurity, FailedReadsChangeNothing) {
  ASSERT_TRUE(nuv40::setSecuritySwitch("VELT1", "Velt1:BrwMVI", true).ok());
  ASSERT_TRUE(nuv40::setSecurityCode("VELT1", "Velt1:BrwMVI", "?Insert:3", "VEN", "1X").ok());
  // With both tables gone the reads must fail, although a switch and a code were stored before.
  // The answers are the same as for nothing stored: an empty text and two blanks.
  exec("DROP TABLE NSP");
  exec("DROP TABLE NSC");
  EXPECT_EQ(nuv40::LEERSPR("VELT1", "Velt1:BrwMVI"), "");
  EXPECT_EQ(nuv40::LEERSCC("VELT1", "Velt1:BrwMVI", "?Insert:3", "VEN"), "  ");
}

VELT1_ON_BOTH_ENGINES(ControlSecurity);

}  // namespace
}  // namespace velt1::test
