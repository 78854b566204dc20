/*
 * Runs the host's user check with only the database, user and password filled in, and turns its
 * outcome into the dialog's three answers.
 */
#include "desktop_sign_on.h"

#include "sign_on.h"

namespace velt1::host {

qt::SignOnAnswer checkDesktopSignOn(const std::string& database, const std::string& user, const std::string& password) {
  SignOnRequest request;
  request.database = database;
  request.user = user;
  request.password = password;
  const SignOnOutcome outcome = signOnUser(request);
  switch (outcome.status) {
    case SignOnStatus::Ok: return {qt::SignOnCheck::Ok, {}};
    case SignOnStatus::NoDatabase:
    case SignOnStatus::BadPlace: return {qt::SignOnCheck::Failed, outcome.message};
    case SignOnStatus::Refused: break;
  }
  // One text for every refusal, so it does not tell which of the two was wrong.
  return {qt::SignOnCheck::Refused, "Usuario o clave no validos"};
}

}  // namespace velt1::host
