#include "desktop_sign_on.h"

#include "sign_on.h"

namespace velt1::host {

qt::SignOnAnswer checkDesktopSignOn(const std::string& database, const std::string& user, const std::string& password) {
  const SignOnOutcome outcome = signOn({database, user, password, "", "", "", "", ""});
  switch (outcome.status) {
    case SignOnStatus::Ok: return {qt::SignOnCheck::Ok, {}};
    case SignOnStatus::NoDatabase: return {qt::SignOnCheck::Failed, "No se pudo abrir la base de datos"};
    case SignOnStatus::Refused: break;
  }
  return {qt::SignOnCheck::Refused, "Usuario o clave no validos"};
}

}  // namespace velt1::host
