// The header form of an exit request: registers a request in state "T"
// with its composed key and numbers it from the series "PAF" when saved.
#pragma once

namespace velt1::requests {

void FrmPAF();

}  // namespace velt1::requests
