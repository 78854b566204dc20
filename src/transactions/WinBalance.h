// The balance rebuild window, exported as "VELT1:WINBALANCE": the user picks
// the period to rebuild from (GLO:ANO, GLO:MES) and, with the box ticked, one
// item (GLO:TPBALANCE, GLO:ARTICULO); the period must exist in CAI for the
// sign-on company and warehouse. It prepares the activity log, runs
// RptBalance, shows the log when the rebuild wrote to it, and closes.
#pragma once

namespace velt1::transactions {

void WinBalance();

}  // namespace velt1::transactions
