// The item test of the query types, which the classified dispatch report
// applies to each item: never delivered, delivered in part, in full and
// beyond the request.
#include "dispatch/query_type.h"

#include <gtest/gtest.h>

namespace velt1::test {
namespace {

using dispatch::QueryType;

TEST(QueryTypeTest, TheItemTestOfEachType) {
  struct Case {
    double requested, delivered;
    bool pendientes, realizadas, parciales;
  } cases[] = {
      {10, 0, true, false, false},   // never delivered
      {10, 4, true, false, true},    // in part
      {10, 10, false, true, false},  // in full
      {10, 12, true, true, true},    // beyond the request
      {10, -1, true, false, false},  // returned beyond what was delivered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.requested << "/" << c.delivered);
    EXPECT_EQ(dispatch::itemPasses(QueryType::Pendientes, c.requested, c.delivered), c.pendientes);
    EXPECT_EQ(dispatch::itemPasses(QueryType::Realizadas, c.requested, c.delivered), c.realizadas);
    EXPECT_EQ(dispatch::itemPasses(QueryType::Parciales, c.requested, c.delivered), c.parciales);
    for (QueryType every : {QueryType::General, QueryType::SinTramite, QueryType::Other}) {
      EXPECT_TRUE(dispatch::itemPasses(every, c.requested, c.delivered));
    }
  }
  EXPECT_EQ(dispatch::queryTypeOf("sin tramite  "), QueryType::SinTramite);
}

}  // namespace
}  // namespace velt1::test
