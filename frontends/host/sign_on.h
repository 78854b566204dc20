// Signing a user on: the one routine the host programs call before they open
// a procedure. It opens the database, checks the password and sets the
// globals that every procedure reads.
#pragma once

#include <string>

namespace velt1::host {

struct SignOnRequest {
  std::string database;
  std::string user;
  std::string password;
  std::string company;
  std::string warehouse;
  std::string site;
  std::string year;
  std::string month;
};

enum class SignOnStatus { Ok, NoDatabase, Refused };

struct SignOnOutcome {
  SignOnStatus status = SignOnStatus::Refused;
  std::string message;  // in Spanish, for the user; never carries the password
};

// On Ok the GLO and NUV sign-on globals are set; otherwise none is touched.
SignOnOutcome signOn(const SignOnRequest& request);

// Sets the company, warehouse, site and period globals from the request
// (the company's name and tax id from its EPR row) after a sign-on, when the
// person chooses them; the user's globals stay.
void choosePlace(const SignOnRequest& request);

}  // namespace velt1::host
