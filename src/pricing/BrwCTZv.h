// The quotation browse "Cotizaciones de Ventas", exported as
// "VELT1:BRWCTZV": the quotations of the user's company (every warehouse)
// and the items of the highlighted one with its totals, which are
// recomputed after every completed header or item form; "Imprimir" prints
// the highlighted quotation.
#pragma once

namespace velt1::pricing {

void BrwCTZv();

}  // namespace velt1::pricing
