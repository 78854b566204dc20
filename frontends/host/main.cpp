// velt1: the host program. It signs the user on, starts the library and opens
// its procedures; the commands grow with the library.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "components/qb40/database_setup.h"
#include "admin_command.h"
#include "desktop_command.h"
#include "run_command.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/core/text.h"
#include "platform/db/engine_support.h"

namespace {

constexpr std::string_view kHelp =
    "Uso: velt1 [--database URL]          (escritorio)\n"
    "     velt1 --help | --version\n"
    "     velt1 init [--database URL] [--demo]\n"
    "     velt1 run PROCEDIMIENTO [--script ARCHIVO] [--request PEDIDO] [--where COL=VALOR]...\n"
    "               [opciones de ingreso]\n"
    "     velt1 run --list | --help\n"
    "     velt1 admin add-user|set-password|grant|revoke ...\n"
    "\n"
    "Control de inventarios.\n"
    "\n"
    "Opciones:\n"
    "  --help      muestra esta ayuda y termina\n"
    "  --version   muestra la version y termina\n"
    "\n"
    "Sin comando abre el escritorio: ingreso con usuario y clave, eleccion de\n"
    "compania, bodega y periodo, y el menu de procedimientos. Necesita pantalla\n"
    "(DISPLAY, WAYLAND_DISPLAY o QT_QPA_PLATFORM); sin ella use velt1 run.\n"
    "\n"
    "Comandos:\n"
    "  init        crea o actualiza las tablas de la base de datos\n"
    "              --database URL  sqlite:ARCHIVO (por omision sqlite:velt1.db)\n"
    "                              o una URL o cadena de conexion de PostgreSQL\n"
    "              --demo          agrega los datos de demostracion y el usuario demo\n"
    "                              (clave de VELT1_PASSWORD, o generada y mostrada)\n"
    "  run         ejecuta un procedimiento guiado por un guion de lineas JSON\n"
    "              (velt1 run --help muestra los pasos del guion con un ejemplo de cada uno)\n"
    "              --database URL, --user, --company, --warehouse, --site, --year, --month\n"
    "              --request insert|change|delete|view  abre un formulario por si solo\n"
    "              --where [TABLA:]COLUMNA=VALOR        la fila que lee (se repite)\n"
    "              --list      muestra los procedimientos exportados con su menu y titulo\n"
    "              --timeout SEGUNDOS (por omision 10); la clave en VELT1_PASSWORD\n"
    "              --screenshots CARPETA  guarda cada ventana y mensaje como PNG\n"
    "  admin       usuarios y derechos (velt1 admin sin argumentos muestra su uso)\n"
    "\n"
    "Variables de entorno:\n"
    "  VELT1_PASSWORD  clave para run y para el usuario demo\n"
    "  VELT1_PWHASH    \"min\" usa el costo minimo de las claves nuevas (pruebas)\n";

constexpr std::string_view kDefaultDatabase = "sqlite:velt1.db";

int usage(FILE* out, int code) {
  std::fwrite(kHelp.data(), 1, kHelp.size(), out);
  return code;
}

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
    const auto colon = rest.substr(0, at).find(':');
    if (at == std::string_view::npos || colon == std::string_view::npos) return {};
    return std::string(rest.substr(colon + 1, at - colon - 1));
  }
  const auto key = url.find("password");
  if (key == std::string_view::npos) return {};
  std::string_view value = url.substr(key + 8);
  while (!value.empty() && (value.front() == ' ' || value.front() == '=')) value.remove_prefix(1);
  if (!value.empty() && value.front() == '\'') return std::string(value.substr(1, value.find('\'', 1) - 1));
  return std::string(value.substr(0, value.find(' ')));
}

std::string shown(std::string_view text, std::string_view url) {
  return velt1::db::detail::scrubPassword(text, passwordOf(url));
}

void printError(std::string_view what, const velt1::db::DbError& error, std::string_view url) {
  std::string message = fmt::format("velt1: {} {}", what, shown(url, url));
  // The connection's own text often repeats what failed; the engine's message says why.
  if (!error.text.empty() && velt1::upper(error.text) != velt1::upper(what)) message += ": " + error.text;
  if (!error.fileError.empty()) message += ": " + error.fileError;
  std::fprintf(stderr, "%s\n", shown(message, url).c_str());
}

void printSummary(const InitOptions& options, const velt1::qb40::InitReport& report) {
  const velt1::db::UpgradeReport& schema = report.schema;
  std::printf("Base de datos inicializada: %s\n", shown(options.url, options.url).c_str());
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
  constexpr std::string_view kScheme = "sqlite:";
  return url.starts_with(kScheme) ? std::string(url.substr(kScheme.size())) : std::string();
}

void removeDatabaseFile(const std::string& file) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file + suffix, ignored);
}

int runInit(const InitOptions& options) {
  const std::string file = sqliteFile(options.url);
  std::error_code ignored;
  const bool existed = !file.empty() && std::filesystem::exists(file, ignored);
  velt1::db::DbError error;
  auto connection = velt1::db::Connection::open(options.url, error);
  if (!connection) {
    if (!file.empty() && !existed) removeDatabaseFile(file);
    printError("no se pudo abrir la base de datos", error, options.url);
    return 1;
  }
  const velt1::qb40::InitReport report = velt1::qb40::initDatabase(*connection, options.demo);
  connection.reset();
  if (!report.error.ok()) {
    // Nothing was committed; a file made by this run only is taken away.
    if (!file.empty() && !existed) removeDatabaseFile(file);
    printError("no se pudo inicializar la base de datos", report.error, options.url);
    return 1;
  }
  printSummary(options, report);
  if (options.demo) {
    velt1::host::applyPasswordHashSetting();
    velt1::db::setDatabaseUrl(options.url);
    const bool added = velt1::host::addDemoUser();
    velt1::db::closeThreadConnection();
    if (!added) return 1;
  }
  return 0;
}

int initCommand(int argc, char** argv) {
  InitOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--demo") {
      options.demo = true;
    } else if (arg == "--database" && i + 1 < argc) {
      options.url = argv[++i];
    } else if (arg.starts_with("--database=")) {
      options.url = std::string(arg.substr(std::strlen("--database=")));
    } else {
      std::fprintf(stderr, "velt1 init: argumento no valido: %s\n\n", shown(arg, arg).c_str());
      return usage(stderr, 2);
    }
  }
  if (options.url.empty()) {
    std::fprintf(stderr, "velt1 init: falta la URL de la base de datos\n\n");
    return usage(stderr, 2);
  }
  return runInit(options);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view arg = argc < 2 ? std::string_view() : std::string_view(argv[1]);
  if (arg.empty() || arg.starts_with("--database")) return velt1::host::desktopCommand(argc, argv);
  if (arg == "--help" || arg == "-h") return usage(stdout, 0);
  if (arg == "--version") {
    std::printf("velt1 %s\n", VELT1_VERSION);
    return 0;
  }
  if (arg == "init") return initCommand(argc, argv);
  if (arg == "run") return velt1::host::runCommand(argc, argv);
  if (arg == "admin") return velt1::host::adminCommand(argc, argv);
  std::fprintf(stderr, "velt1: %s desconocida: %s\n\n", arg.starts_with("-") ? "opcion" : "orden", argv[1]);
  return usage(stderr, 2);
}
