// The file dialogue of the desktop: the procedure's title, filter and folder
// reach it, and the file chosen (or nothing, when cancelled) comes back.
#include <QFileDialog>
#include <QLineEdit>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/ui/file_choice.h"
#include "qt_support.h"

namespace velt1::test {
namespace {

namespace fs = std::filesystem;

// Runs the file choice on a procedure thread while the test thread finds the resulting Qt dialog
// and answers it. The finder polls the visible top-level widgets, since the dialog appears some
// time after the procedure starts, and gives back null if none shows up in time. The test goes
// through one accepted and one cancelled choice.
QFileDialog* fileDialog() {
  QFileDialog* found = nullptr;
  waitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible()) found = d;
    }
    return found != nullptr;
  });
  return found;
}

TEST(FileChoice, TheChosenFileOrACancelComesBack) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("velt1-files-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "saldos.txt";
  std::ofstream(file) << "x\n";

  for (const bool cancel : {false, true}) {
    // The starting text differs from both expected results, so a choice that never assigns it
    // fails in either round.
    std::optional<std::string> chosen{"sin respuesta"};
    std::atomic<bool> done{false};
    QtScreens screens;
    screens.start([&] {
      chosen = ui::chooseFile({"Archivo de Saldos", "Texto|*.txt|Todos|*.*", folder.string(), false});
      // The atomic flag is set after chosen is written, so the test may read chosen once it sees
      // true.
      done = true;
    });
    QFileDialog* dialog = fileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Archivo de Saldos"));
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"Texto (*.txt)", "Todos (*.*)"}));
    EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(folder.string()));
    if (cancel) {
      dialog->reject();
    } else {
      // The file's name typed where a person types it.
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setText(QStringLiteral("saldos.txt"));
      ASSERT_TRUE(waitFor([&] { return !dialog->selectedFiles().isEmpty(); }));
      // accept() is protected in QFileDialog but public in QDialog, hence the cast; the virtual
      // call still reaches the file dialog's own version.
      static_cast<QDialog*>(dialog)->accept();
    }
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    if (cancel) EXPECT_EQ(chosen, std::nullopt);
    else EXPECT_EQ(chosen, file.string());
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace velt1::test
