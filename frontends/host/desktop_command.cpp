/*
 * Takes the desktop from its arguments to its exit code. The display and the database are checked
 * first, then the sign-on dialog runs, and the place dialog repeats until choosePlace accepts what
 * was chosen. Only then is the library started and the main window shown, with each menu choice
 * handed to the launcher. The way out is the reverse: the display is abandoned, the launcher joins
 * its threads, the library stops and this thread's connection closes last.
 */
#include "desktop_command.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include <QApplication>
#include <QMessageBox>

#include "desktop_dialogs.h"
#include "desktop_sign_on.h"
#include "frame/exports.h"
#include "frame/velt1_entry.h"
#include "platform/db/database.h"
#include "procedure_launcher.h"
#include "qt_display.h"
#include "sign_on.h"

namespace velt1::host {
namespace {

constexpr std::string_view kNoDisplay =
    "velt1: no hay pantalla (DISPLAY, WAYLAND_DISPLAY y QT_QPA_PLATFORM estan vacias).\n"
    "Para ejecutar un procedimiento sin pantalla use: velt1 run PROCEDIMIENTO --script ARCHIVO\n";

// A variable that is set but empty counts as not set, so DISPLAY="" alone does not pass for a
// display.
bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The query must give the code in its first column and the name in its second. Without a
// connection or a result the list is empty, the same as for a table without rows.
std::vector<qt::Named> readNamed(const std::string& sql, const std::vector<db::Value>& params) {
  std::vector<qt::Named> out;
  db::DbError error;
  db::Connection* connection = db::threadConnection(error);
  if (connection == nullptr) return out;
  auto rows = connection->query(sql, params);
  while (rows && rows->next()) out.push_back({rows->text(0), rows->text(1)});
  return out;
}

// The period offered at first is the current local month. tm_year counts from 1900 and tm_mon from
// 0, so March 2024 (124 and 2) gives "2024" and "03".
qt::PlaceChoice today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {"", "", "", std::to_string(local.tm_year + 1900), fmt::format("{:02}", local.tm_mon + 1)};
}

std::vector<qt::MenuEntry> menuEntries() {
  std::vector<qt::MenuEntry> entries;
  for (const frame::ExportInfo& e : frame::exportedProcedures()) entries.push_back({e.name, e.title, e.subsystem});
  return entries;
}

}  // namespace

bool hasDisplay() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM"); }

int desktopCommand(int argc, char** argv) {
  std::string database = "sqlite:velt1.db";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--database" && i + 1 < argc) {
      database = argv[++i];
    } else if (arg.starts_with("--database=")) {
      database = std::string(arg.substr(11));
    } else {
      std::fprintf(stderr, "velt1: argumento no valido: %s\n", argv[i]);
      return 2;
    }
  }
  // Must come before QApplication is built, since that is where Qt would abort.
  if (!hasDisplay()) {
    std::fwrite(kNoDisplay.data(), 1, kNoDisplay.size(), stderr);
    return 2;
  }
  if (const std::string missing = missingDatabase(database); !missing.empty()) {
    std::fprintf(stderr, "velt1: %s\n", missing.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("velt1"));

  bool noDatabase = false;
  qt::SignOnDialog signOnDialog([&](const std::string& user, const std::string& password) {
    // Set anew on each try, so the exit code follows the last one: a failed check followed by a
    // refused password ends with 4, not 1.
    const qt::SignOnAnswer answer = checkDesktopSignOn(database, user, password);
    noDatabase = answer.check == qt::SignOnCheck::Failed;
    return answer;
  });
  if (signOnDialog.exec() != QDialog::Accepted) {
    if (noDatabase) std::fprintf(stderr, "velt1: %s\n", signOnDialog.notice().toStdString().c_str());
    else if (signOnDialog.refusals() >= qt::kSignOnTries) std::fprintf(stderr, "velt1: ingreso rechazado\n");
    return noDatabase ? 1 : 4;
  }

  const std::vector<qt::Named> companies =
      readNamed("SELECT COMPANIA, NOMBRE FROM EPR ORDER BY COMPANIA", {});
  qt::PlaceDialog place(companies, [](const std::string& company) {
    return readNamed("SELECT BODEGA, DESCRIPCION FROM BDG WHERE COMPANIA = $1 ORDER BY BODEGA", {db::Value{company}});
  }, today());
  // The dialog stays until its choice can be used or the person gives up.
  qt::PlaceChoice chosen;
  for (;;) {
    if (place.exec() != QDialog::Accepted) return 0;
    chosen = place.choice();
    // The password goes in empty because the dialog has already checked it; only the user's name
    // and the chosen place matter here.
    const SignOnOutcome placed = choosePlace({database, signOnDialog.user(), "", chosen.company, chosen.warehouse,
                                             chosen.site, chosen.year, chosen.month});
    if (placed.status == SignOnStatus::Ok) break;
    QMessageBox::warning(&place, QStringLiteral("velt1"), QString::fromStdString(placed.message));
  }

  velt1_init(nullptr, nullptr);
  int code = 0;
  {
    // Locals end in reverse order: the window first, then the launcher, which joins its threads
    // while the display they use still exists.
    qt::QtDisplay display;
    ProcedureLauncher launcher(display);
    const std::string session = fmt::format("Usuario: {}   Compañía: {}   Bodega: {}   Período: {}/{}",
                                            signOnDialog.user(), chosen.company, chosen.warehouse, chosen.year,
                                            chosen.month);
    qt::MainWindow main(menuEntries(), session,
                        [&](const std::string& name) { launcher.open(name); });
    display.setMainWindow(&main);
    main.show();
    code = QApplication::exec();
    // Procedures still open are told to close, and end (the launcher joins
    // them) before the library stops.
    display.abandon();
  }
  velt1_kill();
  db::closeThreadConnection();
  return code;
}

}  // namespace velt1::host
