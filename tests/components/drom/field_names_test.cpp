// A criterion's SQL column turned into a field name: every occurrence of
// the text replaced, and nothing else touched.
#include <gtest/gtest.h>

#include "interfaces/drom.h"

namespace velt1::test {
namespace {

TEST(FieldNamesTest, EveryOccurrenceIsReplaced) {
  struct Case {
    const char *text, *from, *to, *expected;
  } cases[] = {
      {"PAF.PEDIDO", ".", ":", "PAF:PEDIDO"},
      {"Pafd.bodegaentrega", ".", ":", "Pafd:bodegaentrega"},
      {"A.B.C", ".", ":", "A:B:C"},
      {"ARTICULO", ".", ":", "ARTICULO"},
      {"", ".", ":", ""},
      {"x..y", "..", "-", "x-y"},
      {"a.b", "", ":", "a.b"},
  };
  for (const Case& c : cases) EXPECT_EQ(drom::OCHGCAMPO(c.text, c.from, c.to), c.expected) << c.text;
}

}  // namespace
}  // namespace velt1::test
