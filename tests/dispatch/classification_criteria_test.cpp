// The criteria queue of the classified reports: where adds, accepted
// write-backs and sorts put the entries under each family's tie rule, the
// walk over the used criteria, and the range text.
#include "dispatch/classification_criteria.h"

#include "components/qb40/tables.h"
#include "dispatch/group_break.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velt1::test {
namespace {

using dispatch::CriteriaFamily;
using dispatch::CriteriaQueue;

// "+L" adds label L; "L=n" accepts L with priority n; "sort" sorts.
std::vector<std::string> play(CriteriaFamily family, const std::vector<std::string>& steps) {
  // Replays the steps and returns the queue from top to bottom as label:ORDENLISTA, so a case
  // checks both the place of an entry and the sort key it holds.
  CriteriaQueue queue;
  for (const std::string& step : steps) {
    if (step == "sort") {
      dispatch::sortCriteria(queue, family);
    } else if (step[0] == '+') {
      dispatch::addCriterion(queue, family, step.substr(1), "T." + step.substr(1));
    } else {
      const std::size_t eq = step.find('=');
      // get() brings the entry at a position, counted from 1, into the buffer, and the loop stops
      // with the named one there for the edit and acceptCriterion below. A label never added would
      // leave the last entry in the buffer and change that one.
      for (std::size_t p = 1; p <= queue.records(); ++p) {
        queue.get(p);
        if (queue.buffer().CLASIFICA == step.substr(0, eq)) break;
      }
      queue.buffer().CNS = std::stoi(step.substr(eq + 1));
      dispatch::acceptCriterion(queue, family);
    }
  }
  std::vector<std::string> order;
  for (std::size_t p = 1; p <= queue.records(); ++p) {
    queue.get(p);
    order.push_back(queue.buffer().CLASIFICA.str() + ":" + std::to_string(queue.buffer().ORDENLISTA));
  }
  return order;
}

TEST(CriteriaQueueTest, AddsWriteBacksAndSortsUnderEachTieRule) {
  const auto D = CriteriaFamily::Dispatch;
  const auto C = CriteriaFamily::Count;
  struct Case {
    const char* what;
    CriteriaFamily family;
    // In the third case C=2 and A=1 leave B and D at key 0 on top, then A, then C. With B=1 before
    // A=1, Dispatch puts B first because it was accepted first, while Count puts A first by label.
    // B set to 2 and back to 0 lands behind C, at the end of the zeros.
    std::vector<std::string> steps, order;
  } cases[] = {
      {"adds at equal key keep the order added", D, {"+Nro", "+Bodega", "+Articulo"},
       {"Nro:0", "Bodega:0", "Articulo:0"}},
      {"count adds at equal key go by label", C, {"+Nro", "+Bodega", "+Articulo"},
       {"Articulo:0", "Bodega:0", "Nro:0"}},
      {"an accepted priority moves after the lower keys", D, {"+A", "+B", "+C", "+D", "C=2", "A=1", "sort"},
       {"B:0", "D:0", "A:1", "C:2"}},
      {"priorities 2 then 1 stand in priority order", D, {"+A", "+B", "B=2", "A=1"}, {"A:1", "B:2"}},
      {"equal priorities keep the order accepted", D, {"+A", "+B", "+C", "B=1", "A=1", "sort"},
       {"C:0", "B:1", "A:1"}},
      {"equal count priorities go by label", C, {"+A", "+B", "+C", "B=1", "A=1", "sort"},
       {"C:0", "A:1", "B:1"}},
      {"a priority set back to 0 moves to the top", D, {"+A", "+B", "+C", "A=1", "B=2", "B=0", "sort"},
       {"C:0", "B:0", "A:1"}},
      {"a write-back that still fits keeps its place", D, {"+A", "+B", "A=0"}, {"A:0", "B:0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(play(c.family, c.steps), c.order);
  }
}

TEST(CriteriaQueueTest, UsedCriteriaComeInQueueOrderAndTheRangeTextJoinsTheBounds) {
  CriteriaQueue queue;
  for (const char* label : {"Articulo", "Bodega", "Nro Pedido"}) {
    dispatch::addCriterion(queue, CriteriaFamily::Dispatch, label, "X");
  }
  // Positions refer to the queue as it stands at that moment. Entry 3, Nro Pedido, takes 1 and
  // stays last; entry 1, Articulo, takes 2 and moves behind it. That leaves Bodega on top, so
  // queue[0], counted from 0, is the unused one.
  for (auto [position, priority] : {std::pair{3, 1}, std::pair{1, 2}}) {
    queue.get(static_cast<std::size_t>(position));
    queue.buffer().CNS = priority;
    dispatch::acceptCriterion(queue, CriteriaFamily::Dispatch);
  }
  std::vector<std::string> used;
  for (const auto& entry : dispatch::usedCriteria(queue)) used.push_back(entry.CLASIFICA.str());
  EXPECT_EQ(used, (std::vector<std::string>{"Nro Pedido", "Articulo"}));
  EXPECT_TRUE(dispatch::isCriterion(queue[0], "BODEGA  "));
  EXPECT_EQ(dispatch::rangeText("PAF.PEDIDO", "'100'", "'200'"), "PAF.PEDIDO  >= '100' AND PAF.PEDIDO <= '200'");
}

TEST(GroupBreakTest, FieldsAreFoundWithoutRegardToCaseAndLongTextsAreCut) {
  qb40::PAFRecord request;
  request.PEDIDO = "00000007";
  request.F_PEDIDO = makeDate(2025, 3, 10);
  // Pairs a prefix with the table layout and the record, so that fieldValue can find a field by
  // name. PAFD is not listed and gives an empty text, as an unknown field does.
  const dispatch::NamedRecord records[] = {{"PAF", &qb40::tableOf<qb40::PAFRecord>(), &request}};
  EXPECT_EQ(dispatch::fieldValue(records, "paf:pedido"), "00000007");
  EXPECT_EQ(dispatch::fieldValue(records, "PAF:F_PEDIDO"), std::to_string(makeDate(2025, 3, 10)));
  EXPECT_EQ(dispatch::fieldValue(records, "PAF:NOSUCH"), "");
  EXPECT_EQ(dispatch::fieldValue(records, "PAFD:ARTICULO"), "");

  CriteriaQueue queue;
  for (const char* label : {"Uno", "Dos"}) dispatch::addCriterion(queue, CriteriaFamily::Count, label, "paf.pedido");
  for (std::size_t p = 1; p <= 2; ++p) {
    queue.get(p);
    queue.buffer().CNS = 1;
    // Writes the priority back without acceptCriterion, so ORDENLISTA is not what this test relies
    // on.
    queue.put();
  }
  const auto texts =
      dispatch::composeBreakTexts(queue, records, [](const dispatch::QCLEntry&) { return std::string(200, 'd'); });
  EXPECT_EQ(texts.CAMRPMTO, "paf:pedido,paf:pedido");
  EXPECT_EQ(texts.RPMTO, "0000000700000007");
  // Each description follows a comma and the whole is cut at 255 characters: 1 + 200 + 1 leaves 53
  // for the second. The values above run together with no mark between them.
  EXPECT_EQ(texts.DESCPMTO, "," + std::string(200, 'd') + "," + std::string(53, 'd'));
}

}  // namespace
}  // namespace velt1::test
