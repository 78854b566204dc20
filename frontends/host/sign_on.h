// Signing a user on: the one routine the host programs call before they open
// a procedure. It checks the sign-on values, opens the database, checks the
// password and sets the globals that every procedure reads.
#pragma once

#include <string>

namespace velt1::host {

struct SignOnRequest {
  std::string database;
  std::string user;
  std::string password;
  std::string company;    // empty: the only company, when there is one
  std::string warehouse;  // empty: the company's only warehouse, when it has one
  std::string site;
  std::string year;   // empty: this year
  std::string month;  // empty: this month
};

// NoDatabase: missing or not opened; BadPlace: a company, warehouse, year or
// month that cannot be used.
enum class SignOnStatus { Ok, NoDatabase, Refused, BadPlace };

struct SignOnOutcome {
  SignOnStatus status = SignOnStatus::Refused;
  std::string message;  // in Spanish, for the user; never carries the password
};

// The exit code of a command that ends on the outcome: 0 Ok, 1 no database,
// 2 bad sign-on values, 4 refused.
int exitCodeOf(SignOnStatus status);

// For a SQLite URL whose file does not exist (or that names none), the
// message that says so and how to create it; empty otherwise. Opening such a
// URL would create an empty file.
std::string missingDatabase(const std::string& url);

// The values are checked before any window: the year four digits, the month
// 1 to 12 (given two digits), the company and warehouse rows of EPR and BDG
// (the only one taken when none is named). On Ok the GLO and NUV sign-on
// globals are set; otherwise none is touched.
SignOnOutcome signOn(const SignOnRequest& request);

// The user and password alone, for a host that asks for the place after them
// (the desktop): on Ok the user's globals are set, the place's are not.
SignOnOutcome signOnUser(const SignOnRequest& request);

// After signOnUser, when the person chooses them: checks the company,
// warehouse and period as signOn does and sets their globals (the company's
// name and tax id from its EPR row); the user's globals stay. Nothing is set
// unless the outcome is Ok.
SignOnOutcome choosePlace(const SignOnRequest& request);

}  // namespace velt1::host
