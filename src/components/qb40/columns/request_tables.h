// The tables of price lists, quotations and exit requests, kept in one list
// of their own so that their columns stay beside each other.
#pragma once

#include "components/qb40/columns/FPF.h"
#include "components/qb40/columns/FUN.h"
#include "components/qb40/columns/MND.h"
#include "components/qb40/columns/PAF.h"
#include "components/qb40/columns/PAFD.h"
#include "components/qb40/columns/PAFM.h"
#include "components/qb40/columns/PLT.h"
#include "components/qb40/columns/VSS.h"
#include "components/qb40/columns/CTZ.h"
#include "components/qb40/columns/CTZI.h"
#include "components/qb40/columns/WAD.h"

#define VELT1_REQUEST_TABLES(X) X(PAF) X(PAFD) X(PAFM) X(VSS) X(FUN) X(MND) X(FPF) X(WAD) X(PLT) X(CTZ) X(CTZI)
