// Numbers bound to a PostgreSQL statement go as the shortest decimal text
// that reads back as the same value.
#include "platform/db/postgres_pipeline.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velt1::test {
namespace {

// All values are bound in one PgParams, so the test also checks that the count and the position of
// each text match the input.
TEST(PgParams, NumbersGoAsTheirShortestText) {
  struct Case {
    double value;
    const char* text;
  };
  // The sum 0.1 + 0.2 needs 17 digits to read back the same, minus zero keeps its sign, and the
  // exponent form starts between 1e15 and 1e16.
  const std::vector<Case> cases = {
      {0, "0"},
      {-0.0, "-0"},
      {4, "4"},
      {-12, "-12"},
      {0.5, "0.5"},
      {-2.25, "-2.25"},
      {0.1 + 0.2, "0.30000000000000004"},
      {999999999999999, "999999999999999"},
      {-999999999999999, "-999999999999999"},
      {1e15, "1000000000000000"},
      {1e16, "1e+16"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  std::vector<db::Value> values;
  for (const Case& c : cases) values.emplace_back(c.value);
  const db::PgParams params(values);
  ASSERT_EQ(params.count(), static_cast<int>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_STREQ(params.values()[i], cases[i].text);
    // fmt writes "nan" and "-inf" where PostgreSQL takes "NaN" and "-Infinity", so just finite
    // values are compared with it.
    if (std::isfinite(cases[i].value)) {
      EXPECT_EQ(params.values()[i], fmt::format("{}", cases[i].value));
    }
  }
}

}  // namespace
}  // namespace velt1::test
