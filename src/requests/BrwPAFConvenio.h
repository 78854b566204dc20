// The agreement request list: the delivered requests of GLO:CONVENIO with an
// agreement item posted between GLO:F_INICIAL and GLO:F_FINAL, in every
// warehouse of the company; the one chosen is left in the PAF buffer.
#pragma once

namespace velt1::requests {

void BrwPAFConvenio();

}  // namespace velt1::requests
