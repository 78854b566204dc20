// The condition and order the dispatch criteria compose, and the defaults a
// used criterion takes when accepted.
#include "dispatch/dispatch_criteria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velt1::test {
namespace {

using dispatch::CriteriaQueue;

// One criterion as it would be filled in before accepting; empty bounds ask for the defaults.
struct Given {
  std::string label;
  int priority;
  std::string from, to;
};

// The ten criteria with the given ones accepted in the order listed.
CriteriaQueue accepted(const std::vector<Given>& given, Date today = makeDate(2025, 3, 10)) {
  CriteriaQueue queue;
  dispatch::LlenarCriterios(queue);
  // The label is looked up afresh for each step because accepting and sorting move entries. The
  // same label may come twice: Bodega accepted with 1 and later with 0 ends up unused.
  for (const Given& g : given) {
    for (std::size_t p = 1; p <= queue.records(); ++p) {
      queue.get(p);
      if (queue.buffer().CLASIFICA == g.label) break;
    }
    queue.buffer().CNS = g.priority;
    queue.buffer().DESDE = g.from;
    queue.buffer().HASTA = g.to;
    // The defaults go into the buffer before acceptCriterion writes it back; the other way round
    // the queue would keep the empty bounds.
    dispatch::applyAcceptDefaults(queue.buffer(), today);
    dispatch::acceptCriterion(queue, dispatch::CriteriaFamily::Dispatch);
    dispatch::sortCriteria(queue, dispatch::CriteriaFamily::Dispatch);
  }
  return queue;
}

TEST(DispatchCriteriaTest, TheUsedCriteriaComposeTheConditionAndTheOrder) {
  const std::string zs(20, 'Z');
  struct Case {
    const char* what;
    std::vector<Given> given;
    // The order starts with the used fields by priority and may then add item and warehouse:
    // Empresa alone gets both, Bodega with Nro Pedido gets just the item, and Articulo alone gets
    // neither. The filter joins its ranges in the same priority order.
    std::string order, filter;
  } cases[] = {
      {"warehouse then request number",
       {{"Bodega", 1, "01", "05"}, {"Nro Pedido", 2, "100", "200"}},
       "PAFD.BODEGAENTREGA,PAF.PEDIDO,PAFD.ARTICULO",
       "PAFD.BODEGAENTREGA  >= '01' AND PAFD.BODEGAENTREGA <= '05' AND PAF.PEDIDO  >= '100' AND "
       "PAF.PEDIDO <= '200'"},
      {"priorities 2 then 1 compose in priority order",
       {{"Nro Pedido", 2, "100", "200"}, {"Bodega", 1, "01", "05"}},
       "PAFD.BODEGAENTREGA,PAF.PEDIDO,PAFD.ARTICULO",
       "PAFD.BODEGAENTREGA  >= '01' AND PAFD.BODEGAENTREGA <= '05' AND PAF.PEDIDO  >= '100' AND "
       "PAF.PEDIDO <= '200'"},
      {"the item alone", {{"Articulo", 1, "A1", "A9"}}, "PAFD.ARTICULO",
       "PAFD.ARTICULO  >= 'A1' AND PAFD.ARTICULO <= 'A9'"},
      {"a criterion without To runs up to twenty Z", {{"Empresa", 1, "", ""}},
       "PAF.IDCONTRATANTE,PAFD.ARTICULO,PAFD.BODEGAENTREGA",
       "PAF.IDCONTRATANTE  >= '' AND PAF.IDCONTRATANTE <= '" + zs + "'"},
      {"a priority set back to 0 drops out",
       {{"Bodega", 1, "01", "05"}, {"Medico", 2, "M", "N"}, {"Bodega", 0, "01", "05"}},
       "PAF.IDMEDICO,PAFD.ARTICULO,PAFD.BODEGAENTREGA", "PAF.IDMEDICO  >= 'M' AND PAF.IDMEDICO <= 'N'"},
      {"a quote in a bound stays inside its literal", {{"Paciente", 1, "O'B", "O'C"}},
       "PAF.IDAFILIADO,PAFD.ARTICULO,PAFD.BODEGAENTREGA",
       "PAF.IDAFILIADO  >= 'O''B' AND PAF.IDAFILIADO <= 'O''C'"},
      {"the request date a year back to today",
       {{"Fecha Pedido", 1, "", ""}},
       "PAF.F_PEDIDO,PAFD.ARTICULO,PAFD.BODEGAENTREGA",
       "PAF.F_PEDIDO  >= '20240310' AND PAF.F_PEDIDO <= '20250310'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The picture shapes the dates in the filter: @D12 writes 10 March 2025 as 20250310.
    // accepted() fixes today to that day, so the range a year back starts at 20240310.
    const dispatch::ComposedCriteria texts = dispatch::ArmarFiltroOrden(accepted(c.given), "@D12");
    EXPECT_EQ(texts.order, c.order);
    EXPECT_EQ(texts.filter, c.filter);
  }
}

TEST(DispatchCriteriaTest, DateBoundsAreDayNumbersWrittenWithTheDatePicture) {
  const CriteriaQueue queue = accepted({{"Fecha Pedido", 1, "", ""}});
  const auto date = dispatch::usedCriteria(queue).at(0);
  // The bound is held as a day number in text and becomes a readable date when the filter is
  // composed, so this same queue gives 2024/03/10 under @D10.
  EXPECT_EQ(date.DESDE.str(), std::to_string(makeDate(2024, 3, 10)));
  EXPECT_EQ(date.HASTA.str(), std::to_string(makeDate(2025, 3, 10)));
  EXPECT_EQ(dispatch::ArmarFiltroOrden(queue, "@D10").filter,
            "PAF.F_PEDIDO  >= '2024/03/10' AND PAF.F_PEDIDO <= '2025/03/10'");
  // Bounds given are kept; an unused criterion takes no default.
  const CriteriaQueue given = accepted({{"Fecha Pedido", 1, std::to_string(makeDate(2025, 1, 2)), ""},
                                        {"Medico", 0, "", ""}});
  // The given 2 January 2025 stays in place of the default, 10 March 2024.
  EXPECT_EQ(dispatch::usedCriteria(given).at(0).DESDE.str(), std::to_string(makeDate(2025, 1, 2)));
  // Medico was accepted with priority 0, which leaves Fecha Pedido as the sole used criterion.
  EXPECT_EQ(dispatch::usedCriteria(given).size(), 1U);
}

}  // namespace
}  // namespace velt1::test
