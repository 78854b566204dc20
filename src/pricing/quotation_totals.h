// The totals of a quotation, always recomputed from its items: the sum of
// the line values, that sum less the discount, and that per person, each
// rounded to six decimals (halves away from zero).
#pragma once

#include <string_view>

namespace velt1::pricing {

struct QuotationTotals {
  double total = 0;      // TOTAL_CTZ
  double discounted = 0; // TOTAL_DESC
  double perPerson = 0;  // TOTAL_PERS
};

// From the items' sum, the discount percentage and the number of persons;
// no persons (or a result that is not finite) gives a total per person of 0.
QuotationTotals quotationTotals(double sum, double discountPercent, double persons);

// RecalcularCotizacion: sums the items of quotation `cnsctz` and writes the
// three totals into its header. A failed sum or update is shown to the
// person and writes nothing; false then.
bool RecalcularCotizacion(std::string_view cnsctz, double discountPercent, double persons);

}  // namespace velt1::pricing
