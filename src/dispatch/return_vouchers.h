// The return voucher and the half-letter vouchers a posting prints: their
// entries, declared in their own headers.
#pragma once

#include "dispatch/RptPAFDevolucion.h"
#include "dispatch/RptPAFMP.h"
