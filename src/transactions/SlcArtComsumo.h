// The items of the current company and warehouse whose codes lie in the
// item range of the consumption query, each with its consumed quantity and
// value over the query's period range; exported as "VELT1:SLCARTCOMSUMO".
// The criteria are read from their globals (GLO:AGRUPACION, GLO:ANO, GLO:MES,
// GLO:ANO_F, GLO:MES_F, GLO:ART_I, GLO:ART_F) for every row shown.
#pragma once

namespace velt1::transactions {

void SlcArtComsumo();

}  // namespace velt1::transactions
