// velt1: the host program. It signs the user on, starts the library and opens
// its procedures; the commands grow with the library.
#include <cstdio>
#include <string>
#include <string_view>

#include "admin_command.h"
#include "desktop_command.h"
#include "init_command.h"
#include "run_command.h"
#include "platform/core/date_time.h"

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
    "  --today AAAA-MM-DD COMANDO …  el comando como en ese dia (imagenes repetibles)\n"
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
    "  VELT1_PASSWORD  clave para run y para el usuario demo\n";

// Hands back the code it was given, so a caller can print the help and return in one statement.
// The stream tells help that was asked for (stdout) from help after an error (stderr).
int usage(FILE* out, int code) {
  std::fwrite(kHelp.data(), 1, kHelp.size(), out);
  return code;
}

// `velt1 --today AAAA-MM-DD COMANDO …` runs the command as on that day at
// 10:00, so that pictures and examples come out the same on any day.
bool pinToday(int& argc, char**& argv) {
  // Without --today nothing is changed and the answer is still true. A lone --today without a date
  // also passes here, and main then refuses it as an unknown option.
  if (argc < 3 || std::string_view(argv[1]) != "--today") return true;
  int year = 0, month = 0, day = 0;
  const bool read = std::sscanf(argv[2], "%4d-%2d-%2d", &year, &month, &day) == 3;
  // The order matters: the month is known to be 1 to 12 before daysInMonth is asked about it.
  // 2023-02-29 is refused, 2024-02-29 is taken.
  if (!read || year < 1801 || month < 1 || month > 12 || day < 1 || day > velt1::daysInMonth(year, month)) {
    std::fprintf(stderr, "velt1: --today espera una fecha AAAA-MM-DD: %s\n", argv[2]);
    return false;
  }
  // The date is captured by value because the source is called long after these locals are gone.
  velt1::setWallTimeSource([year, month, day] { return velt1::WallTime{{year, month, day}, {10, 0, 0}}; });
  // Drops the two words and keeps the program name in front: "velt1 --today 2024-03-05 run X"
  // (argc 5) becomes "velt1 run X" (argc 3), so the commands find their arguments at the usual
  // places. With no command after the date argc becomes 1 and the desktop opens.
  argv[2] = argv[0];
  argv += 2;
  argc -= 2;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the command is looked up, because it moves argv, and before any command can ask
  // for the time.
  if (!pinToday(argc, argv)) return 2;
  // With no argument the view is left empty; argv[1] would be a null pointer then.
  const std::string_view arg = argc < 2 ? std::string_view() : std::string_view(argv[1]);
  // The prefix matches both "--database URL" and "--database=URL". The desktop has no command
  // word, so it reads its options from argv[1] on.
  if (arg.empty() || arg.starts_with("--database")) return velt1::host::desktopCommand(argc, argv);
  if (arg == "--help" || arg == "-h") return usage(stdout, 0);
  if (arg == "--version") {
    std::printf("velt1 %s\n", VELT1_VERSION);
    return 0;
  }
  if (arg == "init") {
    const int code = velt1::host::initCommand(argc, argv);
    // Only bad arguments bring the help; a database that failed (1) has already said why.
    return code == 2 ? usage(stderr, 2) : code;
  }
  if (arg == "run") return velt1::host::runCommand(argc, argv);
  if (arg == "admin") return velt1::host::adminCommand(argc, argv);
  // A leading dash decides the wording: "--foo" is reported as an unknown option, "foo" as an
  // unknown command.
  std::fprintf(stderr, "velt1: %s desconocida: %s\n\n", arg.starts_with("-") ? "opcion" : "orden", argv[1]);
  return usage(stderr, 2);
}
