// The selection list of the payment forms (FPF), exported as "VELT1:SLCFPF":
// by code or by description; with the select request the chosen row is left
// in the FPF buffer and the answer is completed.
#pragma once

namespace velt1::pricing {

void SlcFPF();

}  // namespace velt1::pricing
