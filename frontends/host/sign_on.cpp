/*
 * Turns a user, a password and a place into the GLO and NUV globals, in one call or in two. signOn
 * runs period, database, password and place in that order, and a failure at one stage returns
 * before the next. signOnUser stops after the password; choosePlace later works out the place on
 * this thread's connection. Globals are written last, once nothing can still be refused.
 */
#include "sign_on.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "components/qb40/globals.h"
#include "interfaces/drom.h"
#include "platform/db/database.h"
#include "sign_on_place.h"

namespace velt1::host {
namespace {

// The site comes from the request and is stored as given, since resolvePlace checks no site.
void setPlace(const Place& place, const std::string& site) {
  GLO::CIAUSR.set(place.company);
  GLO::BODEGA.set(place.warehouse);
  GLO::IDSEDE.set(site);
  GLO::EMPRESA.set(place.companyName);
  GLO::NIT.set(place.taxId);
  GLO::ANO.set(place.year);
  GLO::MES.set(place.month);
}

// This thread's connection to the request's database; null with the outcome
// that says why.
db::Connection* openDatabase(const std::string& url, SignOnOutcome& outcome) {
  // Tested before setDatabaseUrl, so a missing file leaves the configured URL alone.
  if (std::string missing = missingDatabase(url); !missing.empty()) {
    outcome = {SignOnStatus::NoDatabase, std::move(missing)};
    return nullptr;
  }
  db::setDatabaseUrl(url);
  db::DbError error;
  db::Connection* connection = db::threadConnection(error);
  if (connection == nullptr) outcome = {SignOnStatus::NoDatabase, "no se pudo abrir la base de datos: " + error.text};
  return connection;
}

void setUser(const std::string& user, const std::string& group) {
  GLO::USUARIO.set(user);
  GLO::GRUPO.set(group);
  GLO::DRIVERPEGAR.set(drom::ODRIVERPEGAR());
  NUV::USUARIO.set(user);
  NUV::GRUPO.set(group);
  NUV::APLICACION.set("VELT1");
  NUV::CNFOPCION.set(VELT1_VERSION);
}

// The user's group when the password matches; the outcome says why not.
std::optional<std::string> checkPassword(const SignOnRequest& request, SignOnOutcome& outcome) {
  // An empty password counts as refused without asking authenticate.
  std::optional<std::string> group =
      request.password.empty() ? std::nullopt : nuv40::authenticate(request.user, request.password);
  if (!group) outcome = {SignOnStatus::Refused, "usuario o clave no validos"};
  return group;
}

}  // namespace

// No status gives 3, which ScriptPlayer::play answers for a timed-out wait.
int exitCodeOf(SignOnStatus status) {
  switch (status) {
    case SignOnStatus::Ok: return 0;
    case SignOnStatus::NoDatabase: return 1;
    case SignOnStatus::BadPlace: return 2;
    case SignOnStatus::Refused: break;
  }
  return 4;
}

std::string missingDatabase(const std::string& url) {
  constexpr std::string_view kScheme = "sqlite:";
  if (!url.starts_with(kScheme)) return {};
  const std::string file = url.substr(kScheme.size());
  std::error_code error;
  // With an error_code, exists answers false instead of throwing, so a path that cannot be
  // examined is reported as missing. A bare "sqlite:" leaves file empty, and the message then
  // shows the URL.
  if (!file.empty() && std::filesystem::exists(file, error)) return {};
  return "No existe la base de datos " + (file.empty() ? url : file) + "; créela con velt1 init";
}

SignOnOutcome signOn(const SignOnRequest& request) {
  Place place;
  // Runs before the database is opened. resolvePlace repeats the check because choosePlace has no
  // such early step.
  if (std::string problem = checkPeriod(request.year, request.month, place); !problem.empty()) {
    return {SignOnStatus::BadPlace, std::move(problem)};
  }
  SignOnOutcome outcome;
  db::Connection* connection = openDatabase(request.database, outcome);
  if (connection == nullptr) return outcome;
  const std::optional<std::string> group = checkPassword(request, outcome);
  if (!group) return outcome;
  outcome = resolvePlace(*connection, request, place);
  if (outcome.status != SignOnStatus::Ok) return outcome;
  setUser(request.user, *group);
  setPlace(place, request.site);
  return outcome;
}

SignOnOutcome signOnUser(const SignOnRequest& request) {
  SignOnOutcome outcome;
  if (openDatabase(request.database, outcome) == nullptr) return outcome;
  const std::optional<std::string> group = checkPassword(request, outcome);
  if (!group) return outcome;
  setUser(request.user, *group);
  // Built afresh because outcome still holds its default status, Refused.
  return {SignOnStatus::Ok, {}};
}

// Takes no database, user or password from the request, so signOnUser must have set the URL first.
SignOnOutcome choosePlace(const SignOnRequest& request) {
  db::DbError error;
  db::Connection* connection = db::threadConnection(error);
  if (connection == nullptr) return {SignOnStatus::NoDatabase, "no se pudo abrir la base de datos: " + error.text};
  Place place;
  const SignOnOutcome outcome = resolvePlace(*connection, request, place);
  if (outcome.status == SignOnStatus::Ok) setPlace(place, request.site);
  return outcome;
}

}  // namespace velt1::host
