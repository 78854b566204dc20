#include "sign_on.h"

#include <optional>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "components/qb40/globals.h"
#include "interfaces/drom.h"
#include "platform/db/database.h"

namespace velt1::host {
namespace {

struct Company {
  std::string name;
  std::string taxId;
};

// The company's EPR row; blanks when the company has none.
Company readCompany(db::Connection& connection, const std::string& company) {
  const std::vector<db::Value> params{company};
  auto rows = connection.query("SELECT NOMBRE, NIT FROM EPR WHERE COMPANIA = $1", params);
  if (!rows->next()) return {};
  return {rows->text(0), rows->text(1)};
}

void setPlace(db::Connection& connection, const SignOnRequest& request) {
  const Company company = readCompany(connection, request.company);
  GLO::CIAUSR.set(request.company);
  GLO::BODEGA.set(request.warehouse);
  GLO::IDSEDE.set(request.site);
  GLO::EMPRESA.set(company.name);
  GLO::NIT.set(company.taxId);
  GLO::ANO.set(request.year);
  GLO::MES.set(request.month);
}

}  // namespace

void choosePlace(const SignOnRequest& request) {
  db::DbError error;
  if (db::Connection* connection = db::threadConnection(error)) setPlace(*connection, request);
}

SignOnOutcome signOn(const SignOnRequest& request) {
  db::setDatabaseUrl(request.database);
  db::DbError error;
  db::Connection* connection = db::threadConnection(error);
  if (connection == nullptr) {
    return {SignOnStatus::NoDatabase, "no se pudo abrir la base de datos: " + error.text};
  }
  const std::optional<std::string> group =
      request.password.empty() ? std::nullopt : nuv40::authenticate(request.user, request.password);
  if (!group) return {SignOnStatus::Refused, "usuario o clave no validos"};

  GLO::USUARIO.set(request.user);
  GLO::GRUPO.set(*group);
  setPlace(*connection, request);
  GLO::DRIVERPEGAR.set(drom::ODRIVERPEGAR());
  NUV::USUARIO.set(request.user);
  NUV::GRUPO.set(*group);
  NUV::APLICACION.set("VELT1");
  NUV::CNFOPCION.set(VELT1_VERSION);
  return {SignOnStatus::Ok, {}};
}

}  // namespace velt1::host
