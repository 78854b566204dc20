// A test with a connection of its own (not the thread's) open on a fresh
// database of each engine (see engines.h).
#pragma once

#include <memory>

#include "platform/db/connection.h"
#include "support/engines.h"

namespace velt1::test {

class ConnectionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db::DbError error;
    conn_ = db::Connection::open(url(), error);
    ASSERT_NE(conn_, nullptr) << error.fileError;
  }

  std::unique_ptr<db::Connection> conn_;
};

}  // namespace velt1::test
