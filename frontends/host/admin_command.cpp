/*
 * Runs the `velt1 admin` commands that add users, set passwords and change rights, and creates the
 * demonstration user. A command line is parsed and checked in full before a database is opened;
 * one action then runs on the thread's connection, and its DbError becomes the exit code. Codes
 * are 0 for success, 1 for a failed operation and 2 for wrong arguments, the last with the usage
 * text. The demonstration user takes a separate path, which reports success as a bool and relies
 * on its caller to have chosen the database.
 */
#include "admin_command.h"

#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "components/nuv40/security_admin.h"
#include "frame/exports.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "sign_on.h"

namespace velt1::host {
namespace {

constexpr std::string_view kUsage =
    "Uso: velt1 admin add-user NOMBRE [--group GRUPO] [--database URL]\n"
    "     velt1 admin set-password NOMBRE [--database URL]\n"
    "     velt1 admin grant NOMBRE PROCEDIMIENTO|'*' [--insert] [--change] [--delete] [--view]\n"
    "                [--database URL]\n"
    "     velt1 admin revoke NOMBRE PROCEDIMIENTO|'*' [--database URL]\n"
    "PROCEDIMIENTO es el nombre exportado (VELT1:EXISTART) o la etiqueta (ExistART); '*' son todos.\n"
    "La clave se lee de la terminal sin eco, o de la entrada estandar cuando no es una terminal.\n";

// The usage text is a string_view, so its length is passed as the precision instead of relying on
// a terminating null.
int badArguments(const std::string& message) {
  std::fprintf(stderr, "velt1 admin: %s\n%.*s", message.c_str(), static_cast<int>(kUsage.size()), kUsage.data());
  return 2;
}

struct AdminOptions {
  std::string action;
  std::vector<std::string> names;  // the user, then the procedure
  std::string database = "sqlite:velt1.db";
  std::string group;
  nuv40::Rights rights;
};

// Starts at argv[3], after the program, `admin` and the action. Names and options may be mixed:
// `grant demo ExistART --view` gives two names and A_VERONLY = 1. When it returns true, `names`
// holds exactly two entries for grant and revoke and one otherwise, which the callers index
// without checking.
bool readOptions(int argc, char** argv, AdminOptions& options, std::string& error) {
  for (int i = 3; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // With no value after it, either option falls through to the error branch below. If repeated,
    // the last value wins.
    if ((arg == "--database" || arg == "--group") && i + 1 < argc) {
      (arg == "--database" ? options.database : options.group) = argv[++i];
    } else if (arg == "--insert") {
      options.rights.A_ADI = 1;
    } else if (arg == "--change") {
      options.rights.A_MOD = 1;
    } else if (arg == "--delete") {
      options.rights.A_BOR = 1;
    } else if (arg == "--view") {
      options.rights.A_VERONLY = 1;
    } else if (!arg.starts_with("--")) {
      options.names.emplace_back(arg);
    } else {
      error = "argumento no valido: " + std::string(arg);
      return false;
    }
  }
  const std::size_t wanted = options.action == "grant" || options.action == "revoke" ? 2 : 1;
  if (options.names.size() != wanted) {
    error = wanted == 2 ? "se esperan el usuario y el procedimiento" : "se espera el nombre del usuario";
    return false;
  }
  const bool rightsAllowed = options.action == "grant";
  // Rights given with another action are refused instead of ignored. A grant without any flag does
  // pass, with all four rights at zero.
  if (!rightsAllowed && options.rights.sum() != 0) {
    error = "los derechos solo se dan con grant";
    return false;
  }
  if (options.action != "add-user" && !options.group.empty()) {
    error = "--group solo va con add-user";
    return false;
  }
  return true;
}

// One line from standard input; from a terminal, read without echo after a
// prompt on stderr.
bool readPassword(std::string& password) {
  const bool terminal = isatty(STDIN_FILENO) != 0;
  termios saved{};
  if (terminal) {
    std::fprintf(stderr, "Clave: ");
    std::fflush(stderr);
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    // Only the echo is turned off, so the terminal's line editing still works. TCSAFLUSH also
    // discards whatever was typed before the prompt.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  const bool read = static_cast<bool>(std::getline(std::cin, password));
  // Restored even when the read failed, or the shell would be left without echo. The newline
  // stands in for the Enter that was not shown.
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fprintf(stderr, "\n");
  }
  // Input with CRLF line ends would otherwise leave a carriage return in the password.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return read;
}

int report(const db::DbError& error, const std::string& what) {
  if (error.ok()) return 0;
  std::fprintf(stderr, "velt1 admin: %s: %s\n", what.c_str(), error.text.c_str());
  return 1;
}

int setPasswordOf(const std::string& user) {
  std::string password;
  if (!readPassword(password) || password.empty()) {
    std::fprintf(stderr, "velt1 admin: no se leyo ninguna clave\n");
    return 1;
  }
  const db::DbError error = nuv40::setPassword(user, password, nuv40::passwordLimits());
  // Wiped whether or not the password was saved. sodium_memzero is used because an ordinary fill
  // before the string dies may be optimized away.
  sodium_memzero(password.data(), password.size());
  return report(error, "no se pudo guardar la clave de " + user);
}

// 16 letters and digits from libsodium's generator.
std::string generatedPassword() {
  // Leaves out I, O, l, 0 and 1, which are easily misread when copied. The 57 characters left give
  // about 93 bits over 16 draws, and randombytes_uniform picks them without modulo bias.
  constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  std::string password;
  for (int i = 0; i < 16; ++i) password += kAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kAlphabet.size()))];
  return password;
}

// The name under which the rights of a procedure are kept: "*", the
// security editor, or an exported procedure by its exported name, display
// name or label. Empty when there is no such procedure.
std::string rightsName(const std::string& procedure) {
  if (procedure == "*") return procedure;
  // Compared without regard to case or outer spaces, and before the lookup among exported
  // procedures.
  if (upper(trim(procedure)) == nuv40::kSecurityEditor) return std::string(nuv40::kSecurityEditor);
  return frame::displayNameOf(procedure);
}

int changeRights(const AdminOptions& options) {
  const std::string& user = options.names[0];
  // Grant and revoke both go through this one name, so rights given by exported name can be taken
  // away by label.
  const std::string procedure = rightsName(options.names[1]);
  if (procedure.empty()) return badArguments("procedimiento desconocido: " + options.names[1]);
  // Checked first, so that a mistyped user stops here with code 1 and no rights are touched.
  if (const int failed = report(nuv40::findUser(user), "no se pueden cambiar los derechos de " + user)) return failed;
  if (options.action == "grant") {
    return report(nuv40::grantRights(nuv40::Holder::User, user, procedure, options.rights),
                  "no se pudieron dar los derechos");
  }
  return report(nuv40::revokeRights(nuv40::Holder::User, user, procedure), "no se pudieron quitar los derechos");
}

}  // namespace

// Returns true when the user exists already or was created, so calling it again changes nothing.
bool addDemoUser() {
  constexpr std::string_view kDemo = "demo";
  const char* given = std::getenv("VELT1_PASSWORD");
  // An empty VELT1_PASSWORD counts as not set.
  const bool generated = given == nullptr || *given == '\0';
  const db::DbError found = nuv40::findUser(kDemo);
  if (found.ok()) {
    // A password given for a user already there is never taken in silence.
    if (!generated) std::fprintf(stderr, "velt1: el usuario demo ya existe; su clave no cambió (velt1 admin set-password demo)\n");
    return true;
  }
  // The text is what tells a missing user from a failed read, so it must match findUser's message
  // exactly; otherwise the user would never be created.
  if (found.text != "El usuario no existe") {
    std::fprintf(stderr, "velt1: no se pudo leer el usuario demo: %s\n", found.text.c_str());
    return false;
  }
  // Must precede generatedPassword. It returns 1 when the library is already initialized, so only
  // a negative result is a failure.
  if (sodium_init() < 0) {
    std::fprintf(stderr, "velt1: no se pudo iniciar el generador de claves\n");
    return false;
  }
  std::string password = generated ? generatedPassword() : std::string(given);
  // Each step runs only if those before it succeeded, so `error` keeps the first failure. The
  // password and rights need the user to exist.
  db::DbError error = nuv40::addUser(kDemo, "ADM");
  if (error.ok()) error = nuv40::setPassword(kDemo, password, nuv40::passwordLimits());
  if (error.ok()) error = nuv40::grantRights(nuv40::Holder::User, kDemo, "*", nuv40::Rights{1, 1, 1, 1});
  if (!error.ok()) {
    sodium_memzero(password.data(), password.size());
    std::fprintf(stderr, "velt1: no se pudo crear el usuario demo: %s\n", error.text.c_str());
    return false;
  }
  // Shown this once only, so that the demonstration can be signed on to.
  if (generated) std::printf("Usuario demo creado; su clave es: %s\n", password.c_str());
  else std::printf("Usuario demo creado con la clave de VELT1_PASSWORD\n");
  std::printf("Para cambiarla: velt1 admin set-password demo\n");
  // Only after the password has been printed from this same buffer.
  sodium_memzero(password.data(), password.size());
  return true;
}

int adminCommand(int argc, char** argv) {
  if (argc < 3) return badArguments("falta la accion");
  AdminOptions options;
  options.action = argv[2];
  if (options.action != "add-user" && options.action != "set-password" && options.action != "grant" &&
      options.action != "revoke") {
    return badArguments("accion desconocida: " + options.action);
  }
  std::string error;
  if (!readOptions(argc, argv, options, error)) return badArguments(error);
  const std::string& user = options.names[0];
  if (options.action == "add-user") {
    // Checked here so that a bad name counts as a wrong argument, with code 2, before any database
    // is opened.
    if (const db::DbError refused = nuv40::checkUserName(user); !refused.ok()) return badArguments(refused.text);
  }
  if (const std::string missing = missingDatabase(options.database); !missing.empty()) {
    std::fprintf(stderr, "velt1 admin: %s\n", missing.c_str());
    return 1;
  }
  db::setDatabaseUrl(options.database);
  db::DbError opened;
  // Opened ahead of the action so that a connection failure gets its own message.
  if (db::threadConnection(opened) == nullptr) {
    std::fprintf(stderr, "velt1 admin: no se pudo abrir la base de datos: %s\n", opened.text.c_str());
    return 1;
  }
  // Adds the user without asking for a password; that takes a set-password command.
  if (options.action == "add-user") return report(nuv40::addUser(user, options.group), "no se pudo agregar " + user);
  if (options.action == "set-password") return setPasswordOf(user);
  // Only grant and revoke can reach this point, since other actions were refused above.
  return changeRights(options);
}

}  // namespace velt1::host
