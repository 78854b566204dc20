/*
 * Recomputes the three totals of a quotation from its items and writes them to its CTZ row. The
 * sum read through WDUM goes into quotationTotals, which does the arithmetic without the database,
 * and the result leaves in one UPDATE, so the three columns change together. The discount and the
 * number of persons come from the caller and are not read from the row.
 */
#include "pricing/quotation_totals.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/message.h"

namespace velt1::pricing {
namespace {

// Scaling by 1e6 can overflow for a huge finite value, which then comes back unrounded. The last
// step turns a negative zero into 0, so that "-0" does not reach the statement.
double sixDecimals(double value) {
  if (!std::isfinite(value)) return 0;
  const double rounded = std::round(value * 1e6) / 1e6;
  if (!std::isfinite(rounded)) return value;
  return rounded == 0 ? 0 : rounded;
}

// The plain text of a number in a statement: a decimal point, no grouping.
std::string plain(double value) { return fmt::format("{}", value); }

}  // namespace

// Each total starts from the rounded one before it: a sum of 100, 15 percent and 3 persons give
// 100, 85 and 28.333333.
QuotationTotals quotationTotals(double sum, double discountPercent, double persons) {
  QuotationTotals totals;
  totals.total = sixDecimals(sum);
  const double rate = discountPercent / 100;
  const double discount = totals.total * rate;
  totals.discounted = sixDecimals(totals.total - discount);
  totals.perPerson = persons == 0 ? 0 : sixDecimals(totals.discounted / persons);
  return totals;
}

bool RecalcularCotizacion(std::string_view cnsctz, double discountPercent, double persons) {
  db::TableManager& dummy = qb40::managers().WDUM;
  const std::string key = drom::FNSQLFMT(clip(cnsctz));
  // SumarItemsCotizacion: a quotation without items sums to 0.
  if (dummy.sql("SELECT SUM(CTZI.PCIO_UNT_OFR) FROM CTZI WHERE CTZI.CNSCTZ = " + key) != Level::Benign) {
    ui::message(dummy.errorText(), "Revise", ui::Icon::Exclamation);
    return false;
  }
  double sum = 0;
  if (dummy.next() == Level::Benign) sum = qb40::wdumNumber(qb40::buffers().WDUM, 1);
  const QuotationTotals totals = quotationTotals(sum, discountPercent, persons);
  const std::string update = " UPDATE CTZ SET TOTAL_CTZ = " + plain(totals.total) + "," +
                             " TOTAL_DESC = " + plain(totals.discounted) + "," + " TOTAL_PERS = " +
                             plain(totals.perPerson) + " WHERE" + " CTZ.CNSCTZ = " + key;
  if (dummy.sql(update) != Level::Benign) {
    ui::message("ERROR AL ACTUALIZAR COTIZACION" + dummy.errorText(), "Revise", ui::Icon::Exclamation);
    return false;
  }
  return true;
}

}  // namespace velt1::pricing
