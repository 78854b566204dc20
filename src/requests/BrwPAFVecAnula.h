// The cancellation browse: the authorised and pending requests of the user's
// company and warehouse, with all their items; "Anulación" puts the selected
// one into state "3".
#pragma once

namespace velt1::requests {

void BrwPAFVecAnula();

}  // namespace velt1::requests
