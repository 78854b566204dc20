// The byte layout of the stock query group, its cuts, its fill helpers and
// its one instance per thread.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "interfaces/drom.h"

namespace velt1::test {
namespace {

using drom::PctoField;
using drom::StockQueryGroup;
namespace PCTO = drom::PCTO;

// Checks the stock query group both as raw bytes and through its accessors, so a change of layout
// shows even where reading and writing still agree with each other. bytesAt copies a slice of the
// group, zero bytes included, and the tests compare it with the fixed offsets. Text goes in
// through setText and comes back through text, while VALOR is a binary double with its own
// accessors. The fill helpers load one group from a movement line or a balance row. The last test
// uses the shared per-thread group and clears it before and after.
std::string bytesAt(const StockQueryGroup& g, std::size_t offset, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(g.bytes().data() + offset), size);
}

TEST(StockQueryGroup, EachFieldLiesAtItsFixedOffsetWithItsSize) {
  struct Case {
    const char* name;
    PctoField field;
    std::size_t offset;
    std::size_t size;
  };
  const Case cases[] = {
      {"TRANS", PCTO::TRANS, 0, 3},           {"ARTICULO", PCTO::ARTICULO, 3, 17},
      {"UBICACION", PCTO::UBICACION, 20, 21}, {"IDTERCERO", PCTO::IDTERCERO, 41, 21},
      {"CCOSTO", PCTO::CCOSTO, 62, 21},       {"AREA", PCTO::AREA, 83, 21},
      {"DPTO", PCTO::DPTO, 104, 21},          {"GRUPO", PCTO::GRUPO, 125, 21},
      {"SUBGRUPO", PCTO::SUBGRUPO, 146, 21},  {"SECCION", PCTO::SECCION, 167, 21},
      {"SUCURSAL", PCTO::SUCURSAL, 188, 21},  {"PROYECTO", PCTO::PROYECTO, 209, 21},
      {"PRODUCTO", PCTO::PRODUCTO, 230, 21},  {"LOTENROINTERNO", PCTO::LOTENROINTERNO, 251, 41},
      {"VALOR", PCTO::VALOR, 292, 8},         {"TIPO", PCTO::TIPO, 300, 3},
  };
  // The fields follow each other without padding: VALOR starts at 292 and takes 8 bytes, TIPO
  // starts at 300 and takes 3, which gives 303.
  static_assert(sizeof(StockQueryGroup) == 303);
  for (const Case& c : cases) {
    EXPECT_EQ(c.field.offset, c.offset) << c.name;
    EXPECT_EQ(c.field.size, c.size) << c.name;
    // VALOR holds a double and not text, so the fill and neighbour checks do not suit it; it has
    // its own check after the loop.
    if (c.field.offset == PCTO::VALOR.offset) continue;
    // A value longer than the field fills it up to its terminator, and the
    // neighbours stay zero.
    StockQueryGroup g;
    // Sixty characters exceed the widest text field, which has 41 bytes, so each text field is
    // cut. TRANS with its 3 bytes keeps "xx" and a zero.
    g.setText(c.field, std::string(60, 'x'));
    EXPECT_EQ(bytesAt(g, c.offset, c.size), std::string(c.size - 1, 'x') + '\0') << c.name;
    // TRANS starts at byte 0 and has no left neighbour; likewise TIPO ends at byte 303 and has no
    // right one.
    if (c.offset > 0) {
      EXPECT_EQ(g.bytes()[c.offset - 1], std::byte{0}) << c.name;
    }
    if (c.offset + c.size < StockQueryGroup::kSize) {
      EXPECT_EQ(g.bytes()[c.offset + c.size], std::byte{0}) << c.name;
    }
    EXPECT_EQ(g.text(c.field), std::string(c.size - 1, 'x')) << c.name;
  }

  StockQueryGroup g;
  g.setVALOR(12.75);
  double stored = 0;
  // Offset 292 is not a multiple of eight, so the double is copied out rather than read through a
  // pointer that could be misaligned.
  std::memcpy(&stored, g.bytes().data() + 292, sizeof stored);
  EXPECT_EQ(stored, 12.75);
  EXPECT_EQ(g.VALOR(), 12.75);
}

TEST(StockQueryGroup, TextsAreCutAtWholeCodePointsAndClearEmptiesAll) {
  struct Case {
    std::string value;
    std::string kept;
  };
  // ARTICULO holds 16 bytes of text: "ñ" takes two.
  const Case cases[] = {
      {"ñandú", "ñandú"},
      {std::string(8, 'a') + "ññññ" + "z", std::string(8, 'a') + "ññññ"},
      {"a" + std::string("ññññññññ"), "añññññññ"},  // the eighth "ñ" would split
      {"", ""},
  };
  for (const Case& c : cases) {
    StockQueryGroup g;
    // Filling all 16 text bytes first makes any remains of the longer old value visible after the
    // shorter one is set.
    g.setText(PCTO::ARTICULO, std::string(16, 'q'));
    g.setText(PCTO::ARTICULO, c.value);
    EXPECT_EQ(g.text(PCTO::ARTICULO), c.kept) << c.value;
    // The rest of the field must be zero, not just the terminator. "ñandú" takes 7 bytes, so the
    // 10 bytes from offset 10 to 19 are compared.
    EXPECT_EQ(bytesAt(g, 3 + c.kept.size(), 17 - c.kept.size()), std::string(17 - c.kept.size(), '\0')) << c.value;
  }

  StockQueryGroup g;
  g.setText(PCTO::TIPO, "CR");
  g.setText(PCTO::LOTENROINTERNO, "L-1");
  g.setVALOR(3);
  g.clear();
  // The whole group is walked, so the text fields and the double are both covered; a double with
  // all bytes zero reads as 0.
  for (std::byte b : g.bytes()) ASSERT_EQ(b, std::byte{0});
  EXPECT_EQ(g.VALOR(), 0);
}

TEST(StockQueryGroup, FillHelpersCopyWhatEachKindOfCallNeeds) {
  qb40::MVMRecord line;
  line.TRANS = "02";
  line.ARTICULO = "A-100";
  line.IDTERCERO = "PRV9";
  line.UBICACION = "U";
  line.CCOSTO = "CC";
  line.AREA = "AR";
  line.DPTO = "DP";
  line.GRUPO = "GR";
  line.SUBGRUPO = "SG";
  line.SECCION = "SE";
  line.SUCURSAL = "SU";
  line.PROYECTO = "PY";
  line.PRODUCTO = "PD";
  line.LOTENROINTERNO = "LOTE7";
  line.Q_MVMES = 4.5;
  line.DB_CR = "CR";

  StockQueryGroup g;
  // The line has its own PROYECTO and PRODUCTO, yet both must read empty afterwards: fillForLine
  // leaves them out and also wipes what the group held before.
  g.setText(PCTO::PROYECTO, "stale");
  drom::fillForLine(g, line);
  const std::pair<PctoField, const char*> whole[] = {
      {PCTO::TRANS, "02"},   {PCTO::ARTICULO, "A-100"}, {PCTO::IDTERCERO, "PRV9"}, {PCTO::UBICACION, "U"},
      {PCTO::CCOSTO, "CC"},  {PCTO::AREA, "AR"},        {PCTO::DPTO, "DP"},        {PCTO::GRUPO, "GR"},
      {PCTO::SUBGRUPO, "SG"}, {PCTO::SECCION, "SE"},    {PCTO::SUCURSAL, "SU"},    {PCTO::PROYECTO, ""},
      {PCTO::PRODUCTO, ""},  {PCTO::LOTENROINTERNO, "LOTE7"}, {PCTO::TIPO, "CR"},
  };
  for (const auto& [field, value] : whole) EXPECT_EQ(g.text(field), value) << field.offset;
  EXPECT_EQ(g.VALOR(), 4.5);

  // A row without its batch counting; a balance row names its branch SUC_CIA.
  drom::fillForRow(g, line, false);
  EXPECT_EQ(g.text(PCTO::UBICACION), "U");
  EXPECT_EQ(g.text(PCTO::ARTICULO), "");
  // The line still carries LOTE7; the false flag is what keeps it out of the group.
  EXPECT_EQ(g.text(PCTO::LOTENROINTERNO), "");
  EXPECT_EQ(g.VALOR(), 0);
  qb40::SAIRecord balance;
  balance.SUC_CIA = "NORTE";
  balance.LOTENROINTERNO = "L2";
  drom::fillForRow(g, balance, true);
  EXPECT_EQ(g.text(PCTO::SUCURSAL), "NORTE");
  EXPECT_EQ(g.text(PCTO::LOTENROINTERNO), "L2");
}

TEST(StockQueryGroup, EachThreadHasItsOwnGroup) {
  drom::stockQueryGroup().clear();
  drom::stockQueryGroup().setText(PCTO::ARTICULO, "MAIN");
  std::string seen;
  std::thread other([&] {
    // The new thread reads before it writes, so an empty answer shows that it does not see "MAIN".
    seen = drom::stockQueryGroup().text(PCTO::ARTICULO);
    drom::stockQueryGroup().setText(PCTO::ARTICULO, "OTHER");
  });
  // The join comes before the checks, so seen is complete and the other thread's write has already
  // happened when this thread's group is read.
  other.join();
  EXPECT_EQ(seen, "");
  EXPECT_EQ(drom::stockQueryGroup().text(PCTO::ARTICULO), "MAIN");
  drom::stockQueryGroup().clear();
}

}  // namespace
}  // namespace velt1::test
