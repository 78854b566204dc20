// A screen test's starting point on a fresh database of each engine: every
// table, the user "ana" of group "G1" signed on with every right, company
// EMP1, warehouse 01 and period 2024/03, and the scripted person.
#pragma once

#include <string>
#include <vector>

#include "support/database_test.h"
#include "support/scripted_user.h"

namespace velt1::test {

// The lines of a text file, without their line ends; none when it is missing.
std::vector<std::string> linesOf(const std::string& path);

class SignedOnTest : public DatabaseTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A date as a literal of this engine's date column.
  std::string dateLiteral(int year, int month, int day) const;
  // The first row of a query, each column as text; empty when none.
  std::vector<std::string> firstRow(const std::string& sql);
  // The first column of the first row; "(sin filas)" when none.
  std::string scalar(const std::string& sql);
  // With `alone`, a harmless trigger on SAI, so that recomputations run one
  // at a time instead of in batches; without it, the trigger is dropped.
  void recomputeOneAtATime(bool alone);

  ui::ScriptedUser user_{failTest()};
};

}  // namespace velt1::test
