// The company, warehouse and period a sign-on works in, checked against the
// database before any window opens.
#pragma once

#include <string>

#include "platform/db/connection.h"
#include "sign_on.h"

namespace velt1::host {

struct Place {
  std::string company, warehouse, year, month;
  std::string companyName, taxId;  // from the company's EPR row
};

// The year and month as they will be used: this year or month when empty, a
// month of one digit given its leading zero. Answers the Spanish reason when
// the year is not four digits or the month not 1 to 12; empty when fine.
std::string checkPeriod(const std::string& year, const std::string& month, Place& place);

// The company and warehouse of the request, or the only ones when it names
// none; the reason, in Spanish and naming the options to give, when they
// cannot be used. A failed read answers NoDatabase.
SignOnOutcome resolvePlace(db::Connection& connection, const SignOnRequest& request, Place& place);

}  // namespace velt1::host
