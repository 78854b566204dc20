// Where the output services take their settings, and the users' mail
// addresses.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "components/lifecycle.h"
#include "components/nuv40/security_store.h"
#include "components/qb40/tables.h"
#include "interfaces/nuv40_output.h"
#include "platform/core/text.h"
#include "platform/ui/ini_class.h"

namespace velt1::nuv40 {
namespace {

// Holds the address only; the object stays its giver's and must outlive its use here. Null means
// that none was given.
std::atomic<ui::INIClass*> givenSettings{nullptr};

// Opened at the first call that gets this far, never when a better source is at hand. call_once
// makes threads arriving together wait for the one construction.
ui::INIClass& ownSettings() {
  static std::once_flag once;
  static std::unique_ptr<ui::INIClass> own;
  std::call_once(once, [] { own = std::make_unique<ui::INIClass>("VELT1.INI"); });
  return *own;
}

std::string userKey(std::string_view user) {
  return detail::fitColumn(qb40::tableOf<qb40::NUSRecord>(), "USUARIO", user);
}

db::DbError refused(std::string text) {
  db::DbError error;
  error.status = db::Status::Error;
  error.text = std::move(text);
  return error;
}

}  // namespace

// Null takes a given manager away again, and settingsManager falls back to its other sources.
void setSettingsManager(ui::INIClass* settings) { givenSettings = settings; }

// The choice is made anew at each call, so a reference kept from an earlier call may differ from
// what the next one gives.
ui::INIClass& settingsManager() {
  // Loaded once into a local, so the pointer tested is the pointer dereferenced even if another
  // thread replaces it in between.
  if (ui::INIClass* given = givenSettings.load()) return *given;
  // The host's manager is alive only while the library runs: from its start
  // to its stop.
  if (const components::SiblingState dataLibrary = components::siblingState("QB40");
      dataLibrary.started && dataLibrary.settings != nullptr)
    return *dataLibrary.settings;
  return ownSettings();
}

bool isMailAddress(std::string_view mail) {
  const std::string text = trim(mail);
  const std::size_t at = text.find('@');
  // Exactly one @ with something on both sides: "a@b" passes, "@b", "a@" and "a@b@c" do not.
  if (at == std::string::npos || at == 0 || at + 1 == text.size() || text.find('@', at + 1) != std::string::npos)
    return false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Compared as unsigned, so bytes from 0x80 up pass here and are left to the UTF-8 check below.
    // The comparison with the blank also catches line breaks and tabs.
    if (byte <= ' ' || byte == 0x7F || c == '<' || c == '>' || c == '"' || c == ',' || c == ';' || c == '\\')
      return false;
  }
  return isValidUtf8(text);
}

// Empty stands alike for no connection, an unknown user, a failed read and a blank address; a
// caller cannot tell them apart.
std::string userMail(std::string_view user) {
  db::Connection* conn = detail::connection();
  const std::string name = userKey(user);
  if (conn == nullptr || name.empty()) return {};
  std::string mail;
  const std::vector<db::Value> key{name};
  detail::firstRow(*conn, "SELECT EMAIL FROM NUS WHERE USUARIO = $1", key,
                   [&mail](const db::Rows& rows) { mail = trim(rows.text(0)); });
  return mail;
}

db::DbError setUserMail(std::string_view user, std::string_view mail) {
  const std::string address = trim(mail);
  // A blank address skips the check and is stored, which is how a user's mail is cleared.
  if (!address.empty() && !isMailAddress(address)) return refused("El correo " + address + " no es valido");
  const std::string stored = detail::fitColumn(qb40::tableOf<qb40::NUSRecord>(), "EMAIL", address);
  // fitColumn shortens what is too wide, so a difference means the address was cut; it is refused
  // rather than stored as another address.
  if (stored != address) return refused("El correo no puede pasar de 100 caracteres");
  std::int64_t changed = 0;
  const std::vector<db::Value> params{stored, userKey(user)};
  db::DbError error = detail::run("UPDATE NUS SET EMAIL = $1 WHERE USUARIO = $2", params, &changed);
  // An UPDATE that matches no row succeeds all the same; only the row count shows that the user is
  // unknown.
  if (error.ok() && changed == 0) return refused("El usuario no existe");
  return error;
}

}  // namespace velt1::nuv40
