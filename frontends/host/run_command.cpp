/*
 * Runs one exported procedure under a script in place of a person. Options, request, row
 * conditions and script are all checked before sign-on, so a mistake in them never reaches the
 * database. The procedure then runs on the scripted user's thread, where the rows are read first,
 * while this thread waits for that result and afterwards plays the steps. A promise carries the
 * result of the reading across and an atomic carries the procedure's response back; the player's
 * status becomes the exit code.
 */
#include "run_command.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/exports.h"
#include "platform/ui/scripted_display.h"
#include "platform/core/text.h"
#include "platform/ui/scripted_user.h"
#include "platform/ui/thread_state.h"
#include "run_rows.h"
#include "script.h"
#include "script_player.h"
#include "sign_on.h"
#ifdef VELT1_HAS_QT
#include "screen_recorder.h"
#endif

namespace velt1::host {
namespace {

// Values are kept as typed and checked later; only the timeout is converted while reading. A text
// left empty means that the option was not given.
struct RunOptions {
  std::string procedure;
  std::string script;
  std::string database = "sqlite:velt1.db";
  std::string user, company, warehouse, site, year, month;
  std::string screenshots;  // folder of the pictures; none when empty
  std::string request;      // insert, change, delete or view; none when empty
  std::vector<std::string> where;
  // Limits both the scripted user and the player. readOptions lets only values above zero through.
  int timeoutSeconds = 10;
  bool list = false;
  bool help = false;
};

// Printed after each bad argument, and as the head of the full help.
constexpr std::string_view kUsage =
    "Uso: velt1 run PROCEDIMIENTO [--script ARCHIVO] [--request insert|change|delete|view]\n"
    "                [--where [TABLA:]COLUMNA=VALOR]... [--database URL] [--user USUARIO]\n"
    "                [--company EMPRESA] [--warehouse BODEGA] [--site SEDE] [--year AAAA]\n"
    "                [--month MM] [--timeout SEGUNDOS] [--screenshots CARPETA]\n"
    "     velt1 run --list | --help\n"
    "La clave del usuario se toma de la variable de entorno VELT1_PASSWORD.\n";

constexpr std::string_view kHelp =
    "\n"
    "Ejecuta un procedimiento exportado como lo haria una persona, guiado por un\n"
    "guion de lineas JSON, y escribe una linea JSON por ventana, mensaje y\n"
    "comprobacion. Termina con 0 (todo se cumplio), 1 (algo fallo, o el\n"
    "procedimiento siguio abierto despues del ultimo paso), 2 (argumentos o guion\n"
    "no validos, con su linea), 3 (se agoto la espera) o 4 (ingreso rechazado).\n"
    "\n"
    "Opciones:\n"
    "  --list              muestra cada procedimiento exportado con su menu y titulo\n"
    "  --request PEDIDO    insert, change, delete o view: el pedido a un formulario\n"
    "  --where COL=VALOR   la fila que el formulario cambia, borra o ve, por sus\n"
    "                      columnas (se repite); TABLA:COL=VALOR lee la fila que un\n"
    "                      llamador dejaria en su tabla (--where MVI:CNSMVI=7, el\n"
    "                      encabezado de una linea); ninguna fila o varias: salida 2\n"
    "  --timeout SEGUNDOS  espera maxima de cada paso (10)\n"
    "  --screenshots DIR   guarda cada ventana y mensaje como PNG numerado\n"
    "\n"
    "Pasos del guion, uno por linea:\n"
    "  {\"window\":\"TITULO\"}                     espera la ventana\n"
    "      {\"window\":\"Movimiento de Inventarios\"}\n"
    "  {\"set\":\"?CONTROL\",\"value\":\"TEXTO\"}      escribe en un control y lo deja\n"
    "      {\"set\":\"?GLO:MES\",\"value\":\"03\"}\n"
    "  {\"press\":\"?CONTROL\"}                    pulsa un boton\n"
    "      {\"press\":\"?Insert:3\"}\n"
    "  {\"select\":\"?LISTA\",\"row\":N}            elige la fila N de la pagina visible\n"
    "      {\"select\":\"?Browse:1\",\"row\":1}\n"
    "  {\"key\":\"TECLA\"}                         pulsa una tecla\n"
    "      {\"key\":\"Ctrl+'\"}\n"
    "  {\"message\":\"TEXTO\",\"answer\":\"BOTON\"}   responde el mensaje (\"|\" separa lineas)\n"
    "      {\"message\":\"Fecha No esta en el Período\",\"answer\":\"Ok\"}\n"
    "  {\"expect\":\"?CONTROL\",\"text\":\"...\"}     comprueba texto, hidden, disabled, required\n"
    "      {\"expect\":\"?MVI:TRANS\",\"text\":\"01\",\"disabled\":false}\n"
    "  {\"rows\":\"?LISTA\",\"count\":N}            comprueba cuantas filas muestra la lista\n"
    "      {\"rows\":\"?Browse:1\",\"count\":2}\n"
    "  {\"close\":true}                          cierra la ventana actual\n"
    "      {\"close\":true}\n"
    "Botones: Ok, Yes, No, Cancel, Abort, Retry, Ignore (o Aceptar, Si, No, Cancelar...).\n";

// Returns the exit code for bad arguments, so callers can report and return at once. The length is
// passed with the text because a string_view need not end in a null character.
int badArguments(const std::string& message) {
  std::fprintf(stderr, "velt1 run: %s\n%.*s", message.c_str(), static_cast<int>(kUsage.size()), kUsage.data());
  return 2;
}

// Starts at 2, after the word "run", and stops at the first mistake with its message in error.
// When an option is repeated the last value stays, except for --where, which adds a condition each
// time. The caller must pass error empty, since the final answer is whether it still is.
bool readOptions(int argc, char** argv, RunOptions& options, std::string& error) {
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        error = "falta el valor de " + std::string(arg);
        return false;
      }
      // Moves i past the value, so that the loop does not read it again as an argument of its own.
      into = argv[++i];
      return true;
    };
    bool ok = true;
    if (arg == "--script") ok = value(options.script);
    else if (arg == "--database") ok = value(options.database);
    else if (arg == "--user") ok = value(options.user);
    else if (arg == "--company") ok = value(options.company);
    else if (arg == "--warehouse") ok = value(options.warehouse);
    else if (arg == "--site") ok = value(options.site);
    else if (arg == "--year") ok = value(options.year);
    else if (arg == "--month") ok = value(options.month);
    else if (arg == "--screenshots") ok = value(options.screenshots);
    else if (arg == "--request") ok = value(options.request);
    else if (arg == "--where") ok = value(options.where.emplace_back());
    else if (arg == "--list") options.list = true;
    else if (arg == "--help" || arg == "-h") options.help = true;
    else if (arg == "--timeout") {
      std::string seconds;
      ok = value(seconds);
      if (ok) {
        // atoi gives 0 for text that does not start with a number, so "abc" is refused by the same
        // test as "0" and "-5".
        options.timeoutSeconds = std::atoi(seconds.c_str());
        if (options.timeoutSeconds <= 0) {
          error = "--timeout espera un número de segundos";
          return false;
        }
      }
    } else if (!arg.starts_with("--") && options.procedure.empty()) {
      // Only the first bare word is the procedure; a second one finds the name filled and is
      // reported as invalid.
      options.procedure = std::string(arg);
    } else {
      error = "argumento no válido: " + std::string(arg);
      return false;
    }
    if (!ok) return false;
  }
  // --list and --help are complete without a procedure.
  if (options.procedure.empty() && !options.list && !options.help) error = "falta el procedimiento";
  return error.empty();
}

SignOnOutcome signOnAs(const RunOptions& options) {
  // The password comes only from the environment, not from an option. A variable that is not set
  // gives an empty password, and sign-on decides about it.
  const char* password = std::getenv("VELT1_PASSWORD");
  // Filled by position, so the values must stay in the order of the members of SignOnRequest.
  SignOnRequest request{options.database, options.user,   password == nullptr ? "" : password,
                        options.company,  options.warehouse, options.site,
                        options.year,     options.month};
  return signOn(request);
}

int listProcedures() {
  for (const frame::ExportInfo& e : frame::exportedProcedures()) {
    // The widths only pad: a name longer than 22 characters is printed whole and pushes the other
    // columns to the right.
    std::printf("%-22s %-14s %s\n", e.name.c_str(), e.subsystem.c_str(), e.title.c_str());
  }
  return 0;
}

// Blanks around the name and its case do not count, so " Insert " is taken as insert. The request
// is written only when a name matches; otherwise it keeps its value.
bool parseRequest(const std::string& name, ui::Request& request) {
  struct Named {
    const char* name;
    ui::Request request;
  };
  static constexpr Named kRequests[] = {{"insert", ui::Request::Insert},
                                        {"change", ui::Request::Change},
                                        {"delete", ui::Request::Delete},
                                        {"view", ui::Request::View}};
  for (const Named& n : kRequests) {
    if (lower(trim(name)) == n.name) {
      request = n.request;
      return true;
    }
  }
  return false;
}

// The --where conditions, checked against the declared tables. The form's
// own row is read only to change, delete or view it.
bool readConditions(const RunOptions& options, const frame::ExportInfo& procedure, ui::Request request,
                    std::vector<RowCondition>& conditions, std::string& error) {
  for (const std::string& argument : options.where) {
    // Added to the list first and then filled in place, so after a failure the list ends in an
    // unfinished condition. The caller gives up the whole run in that case.
    RowCondition& condition = conditions.emplace_back();
    if (!parseCondition(argument, procedure.table, condition, error)) return false;
    // An insert may still name another table: a new line can be given its header with MVI:CNSMVI=7
    // as long as MVI is not the form's own table.
    if (condition.table == procedure.table && request == ui::Request::Insert) {
      error = "--where " + argument + ": un registro nuevo no se lee de " + condition.table +
              "; use --request change, delete o view";
      return false;
    }
  }
  return true;
}

// Without a script there are no steps, which is valid. When it answers false the reason has
// already been printed, so the caller adds no message.
bool readSteps(const RunOptions& options, std::vector<Step>& steps) {
  if (options.script.empty()) return true;
  std::ifstream in(options.script);
  if (!in) {
    badArguments("no se pudo leer el guion " + options.script);
    return false;
  }
  ScriptError scriptError;
  if (readScript(in, steps, scriptError)) return true;
  std::fprintf(stderr, "velt1 run: %s, línea %d: %s\n", options.script.c_str(), scriptError.line,
               scriptError.message.c_str());
  // Reported a second time as a line of the run's own output, so that a program reading that
  // output learns the script line too.
  printLine({{"line", scriptError.line}, {"error", scriptError.message}});
  return false;
}

// The request, the rows and the steps of the run; an exit code when one of
// them is not valid, else 0.
int readRun(const RunOptions& options, ui::Request& request, std::vector<RowCondition>& conditions,
            std::vector<Step>& steps) {
  const std::optional<frame::ExportInfo> procedure = frame::exportInfo(options.procedure);
  if (!procedure) return badArguments("procedimiento desconocido: " + options.procedure);
  // Has to come before the conditions are read, because they are judged by the request. When none
  // is given it stays None, as the caller set it.
  if (!options.request.empty() && !parseRequest(options.request, request)) {
    return badArguments("--request espera insert, change, delete o view: " + options.request);
  }
  std::string error;
  if (!readConditions(options, *procedure, request, conditions, error)) return badArguments(error);
  // readSteps has already said what is wrong, so only the exit code is left to give.
  return readSteps(options, steps) ? 0 : 2;
}

}  // namespace

int runCommand(int argc, char** argv) {
  RunOptions options;
  std::string error;
  if (!readOptions(argc, argv, options, error)) return badArguments(error);
  if (options.help) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    std::fwrite(kHelp.data(), 1, kHelp.size(), stdout);
    return 0;
  }
  if (options.list) return listProcedures();
  // May be null here when the name is unknown; readRun looks up the same name and ends the run
  // before the pointer is called.
  const frame::Procedure procedure = frame::findExport(options.procedure);
  ui::Request request = ui::Request::None;
  std::vector<RowCondition> conditions;
  std::vector<Step> steps;
  if (const int refused = readRun(options, request, conditions, steps); refused != 0) return refused;

  const SignOnOutcome signedOn = signOnAs(options);
  if (signedOn.status != SignOnStatus::Ok) {
    std::fprintf(stderr, "velt1 run: %s\n", signedOn.message.c_str());
    return exitCodeOf(signedOn.status);
  }
  // Declared before the scripted user, whose end waits for the procedure's
  // thread that uses them.
  std::promise<std::string> prepared;
  // This thread's end of the promise: get() below blocks until the procedure's thread has told how
  // reading the rows went.
  std::future<std::string> rowsRead = prepared.get_future();
  // Written by the procedure's thread and read by this one, hence atomic. None means that the
  // procedure has not returned yet or gave no response.
  std::atomic<ui::Response> answered{ui::Response::None};
  std::string failure;
  ui::ScriptedUser user([&failure](const std::string& message) { failure = message; },
                        std::chrono::seconds(options.timeoutSeconds));
#ifdef VELT1_HAS_QT
  // Qt is touched only when pictures are asked for.
  std::unique_ptr<ScreenRecorder> recorder;
  if (!options.screenshots.empty()) {
    // The recorder is declared after the scripted user and so is destroyed before it, while the
    // display it was given still exists.
    recorder = std::make_unique<ScreenRecorder>(options.screenshots, static_cast<ui::ScriptedDisplay&>(user.display()));
    if (!recorder->ready()) return badArguments("no se pudo crear la carpeta " + options.screenshots);
  }
  // Stays empty when no pictures are asked for, and is handed to the player like that.
  std::function<void()> shoot = recorder ? std::function<void()>([&recorder] { recorder->shoot(); }) : nullptr;
#else
  // Refused instead of ignored, so that a run asked for pictures does not end as done without any.
  if (!options.screenshots.empty()) return badArguments("--screenshots necesita el escritorio (Qt), que no se compiló");
  std::function<void()> shoot;
#endif
  // The rows are read on the procedure's thread, whose buffers it uses; the
  // procedure starts only when each was found.
  user.start([&, procedure] {
    const std::string problem = readRows(conditions);
    // Set in both cases and before the early return; without it the main thread would wait forever
    // in get(). An empty text means that every row was found.
    prepared.set_value(problem);
    if (!problem.empty()) return;
    // Set here and not by the main thread, because the state belongs to the thread that asks for
    // it, and before the call, so that the procedure finds its request when it starts.
    ui::threadState().GlobalRequest = request;
    procedure();
    // Reached only once the procedure has returned, so a procedure still open leaves the response
    // at None.
    answered = ui::threadState().GlobalResponse;
  });
  // Waits before the first step is played, so no step runs when the rows could not be read. The
  // exit code is 2, as for a bad argument.
  if (const std::string problem = rowsRead.get(); !problem.empty()) {
    std::fprintf(stderr, "velt1 run: %s\n", problem.c_str());
    return 2;
  }
  ScriptPlayer player(user, failure, shoot, std::chrono::seconds(options.timeoutSeconds));
  const int status = player.play(steps);
  // Read once into a local, so that the test and the printed word speak of the same value even if
  // the procedure ends meanwhile. Everything other than None and Completed is printed as
  // Cancelled.
  if (const ui::Response response = answered; response != ui::Response::None) {
    printLine({{"response", response == ui::Response::Completed ? "Completed" : "Cancelled"}});
  }
  // The response printed above does not change the exit code: a cancelled form still ends with 0
  // when the player's status is 0.
  return status;
}

}  // namespace velt1::host
