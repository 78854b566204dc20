// What the procedures use of the data library: the record buffers and table
// managers of the calling thread, the table declarations, the activity log
// and the GLO: globals.
#pragma once

#include "components/qb40/globals.h"
#include "components/qb40/log_table.h"
#include "components/qb40/managers.h"
#include "components/qb40/tables.h"
