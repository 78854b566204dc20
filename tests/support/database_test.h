// A test with this thread's connection open on a fresh database of each
// engine (see engines.h); table managers of the test's thread use it too.
#pragma once

#include <string>

#include "platform/db/connection.h"
#include "support/engines.h"

namespace velt1::test {

class DatabaseTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a statement that must succeed.
  void exec(const std::string& sql);
  // Creates every table of the library's declarations.
  void createAllTables();
  // A fixture's set-up over every table: SetUp, then createAllTables;
  // false when the test was skipped or failed there, and the fixture's own
  // set-up must stop.
  bool setUpTables();

  // A trigger `name` that refuses, with `message`, every `operation`
  // ("INSERT", "UPDATE", "DELETE") on `table` for which `condition` holds
  // (every one when it is empty), on either engine.
  void refuseWrites(const std::string& name, const std::string& operation, const std::string& table,
                    const std::string& condition = {}, const std::string& message = "rehusado");

  db::Connection* conn_ = nullptr;
};

}  // namespace velt1::test
