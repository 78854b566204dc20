// The consumption query: the user gives an item grouping, a period range and
// an item range, kept in their globals from one use to the next, and
// "Continuar" lists the items of the range with what was consumed of each
// (SlcArtComsumo); exported as "VELT1:WINCONSUMO".
#pragma once

namespace velt1::transactions {

void WinConsumo();

}  // namespace velt1::transactions
