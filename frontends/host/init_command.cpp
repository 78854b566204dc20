/*
 * Reads the options of init, prepares the database and reports what was done. Control goes from
 * initCommand through runInit to prepare, which sets the database URL, opens this thread's
 * connection and hands it to initDatabase; the demo user is added only after that has succeeded. A
 * failed run removes a SQLite file that was not there before. URLs and error messages pass through
 * shown before they are printed, so that a password in the URL is hidden.
 */
#include "init_command.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "admin_command.h"
#include "components/qb40/database_setup.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/engine_support.h"

namespace velt1::host {
namespace {

constexpr std::string_view kDefaultDatabase = "sqlite:velt1.db";
constexpr std::string_view kSqlite = "sqlite:";

struct InitOptions {
  std::string url{kDefaultDatabase};
  bool demo = false;
};

// The password of a PostgreSQL URL ("user:password@") or conninfo
// ("password=…"), so that it can be hidden wherever an engine repeats it.
std::string passwordOf(std::string_view url) {
  if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
    const std::string_view rest = url.substr(scheme + 3);
    const auto at = rest.find('@');
    // The colon is looked for only before the @, so the port in "ana@host:5432" is not taken for a
    // password.
    const auto colon = rest.substr(0, at).find(':');
    if (at == std::string_view::npos || colon == std::string_view::npos) return {};
    return std::string(rest.substr(colon + 1, at - colon - 1));
  }
  const auto key = url.find("password");
  if (key == std::string_view::npos) return {};
  // Skips the 8 letters of the key, then any blanks and equals signs. "password = 'a b' host=x"
  // gives "a b", up to the closing quote; an unquoted value ends at the next space or at the end
  // of the text.
  std::string_view value = url.substr(key + 8);
  while (!value.empty() && (value.front() == ' ' || value.front() == '=')) value.remove_prefix(1);
  if (!value.empty() && value.front() == '\'') return std::string(value.substr(1, value.find('\'', 1) - 1));
  return std::string(value.substr(0, value.find(' ')));
}

std::string shown(std::string_view text, std::string_view url) {
  return db::detail::scrubPassword(text, passwordOf(url));
}

void printError(std::string_view what, const db::DbError& error, std::string_view url) {
  // The message is hidden again as a whole when printed, because the engine's texts added below
  // may repeat the URL.
  std::string message = fmt::format("velt1: {} {}", what, shown(url, url));
  // The connection's own text often repeats what failed; the engine's message says why.
  if (!error.text.empty() && upper(error.text) != upper(what)) message += ": " + error.text;
  if (!error.fileError.empty()) message += ": " + error.fileError;
  std::fprintf(stderr, "%s\n", shown(message, url).c_str());
}

void printSummary(const InitOptions& options, const qb40::InitReport& report) {
  const db::UpgradeReport& schema = report.schema;
  std::printf("Base de datos inicializada: %s\n", shown(options.url, options.url).c_str());
  // A previous version of 0 means that no schema was there, so it is told apart before the two
  // versions are compared.
  const std::string before = schema.previousVersion == 0               ? std::string("sin esquema previo")
                             : schema.previousVersion == schema.version ? std::string("sin cambio de version")
                                                                        : fmt::format("antes {}", schema.previousVersion);
  std::printf("Esquema: version %d (%s)\n", schema.version, before.c_str());
  std::printf("Tablas creadas: %zu; columnas agregadas: %zu; tablas reconstruidas: %zu; textos ampliados: %zu; "
              "indices creados: %zu\n",
              schema.created.size(), schema.added.size(), schema.rebuilt.size(), schema.widened.size(),
              schema.indexes.size());
  std::printf("Variable de sistema RPT:Logo: %s\n", report.logoCreated ? "creada" : "ya existia");
  if (options.demo) {
    if (report.demoRows > 0) std::printf("Datos de demostracion: %d filas agregadas\n", report.demoRows);
    else std::printf("Datos de demostracion: ya estaban cargados\n");
  }
}

// For a SQLite URL, the file that the connection would create.
std::string sqliteFile(std::string_view url) {
  // Empty for any other engine, which the callers take as no file to remove.
  return url.starts_with(kSqlite) ? std::string(url.substr(kSqlite.size())) : std::string();
}

void removeDatabaseFile(const std::string& file) {
  std::error_code ignored;
  // SQLite may leave these companions beside the main file. Those that do not exist are no error,
  // so the result is ignored.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file + suffix, ignored);
}

// The schema, the rows every database needs and the demonstration data, on
// this thread's connection: the stock functions that compute the
// demonstration balances work on it, inside the one transaction.
int prepare(const InitOptions& options) {
  const std::string file = sqliteFile(options.url);
  std::error_code ignored;
  // Has to be asked before the connection is opened, since opening creates the file and it would
  // then seem to have existed.
  const bool existed = !file.empty() && std::filesystem::exists(file, ignored);
  db::setDatabaseUrl(options.url);
  db::DbError error;
  db::Connection* connection = db::threadConnection(error);
  if (connection == nullptr) {
    if (!file.empty() && !existed) removeDatabaseFile(file);
    printError("no se pudo abrir la base de datos", error, options.url);
    return 1;
  }
  const qb40::InitReport report = qb40::initDatabase(*connection, options.demo, today());
  if (!report.error.ok()) {
    // Closed first, so that the file is no longer in use when it is removed.
    db::closeThreadConnection();
    // Nothing was committed; a file made by this run only is taken away.
    if (!file.empty() && !existed) removeDatabaseFile(file);
    printError("no se pudo inicializar la base de datos", report.error, options.url);
    return 1;
  }
  printSummary(options, report);
  return 0;
}

int runInit(const InitOptions& options) {
  int code = prepare(options);
  // The demo user needs the database URL that prepare has set. If adding it fails, the exit code
  // is 1 although the summary has already been printed.
  if (code == 0 && options.demo && !addDemoUser()) code = 1;
  db::closeThreadConnection();
  return code;
}

}  // namespace

int initCommand(int argc, char** argv) {
  InitOptions options;
  // Starts at 2 because argv[1] is the command itself. A --database without a value after it falls
  // through to the invalid arguments.
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--demo") {
      options.demo = true;
    } else if (arg == "--database" && i + 1 < argc) {
      options.url = argv[++i];
    } else if (arg.starts_with("--database=")) {
      options.url = std::string(arg.substr(std::strlen("--database=")));
    } else {
      // A URL typed without --database ends up here, so the argument is treated as a URL and its
      // password hidden.
      std::fprintf(stderr, "velt1 init: argumento no valido: %s\n\n", shown(arg, arg).c_str());
      return 2;
    }
  }
  // An empty SQLite path would be a temporary database, gone when the run ends.
  if (options.url.empty() || options.url == kSqlite) {
    std::fprintf(stderr, "velt1 init: falta %s\n\n",
                 options.url.empty() ? "la URL de la base de datos" : "la ruta del archivo en sqlite:RUTA");
    return 2;
  }
  return runInit(options);
}

}  // namespace velt1::host
