// The desktop's sign-on allows three tries, and its main window lists every
// exported procedure under its subsystem with its Spanish title.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>

#include <string>
#include <vector>

#include "desktop_dialogs.h"
#include "frame/exports.h"
#include "qt_support.h"

namespace velt1::test {
namespace {

// Exercises the desktop's dialogs and main window in this process, with small callables standing
// where the host's routines would be. The callables record what they were asked, so the tests can
// check both what the user sees and what was requested. Child widgets are found by object name,
// which makes those names part of what these tests hold fixed.
constexpr const char* kPassword = "Clave-de-ana-7";

// Accepts one user and password pair and refuses the rest with a fixed message. Each user is
// recorded before the check, so users.size() counts accepted and refused attempts alike.
struct Attempts {
  std::vector<std::string> users;
  qt::SignOnAnswer operator()(const std::string& user, const std::string& password) {
    users.push_back(user);
    if (user == "ana" && password == kPassword) return {qt::SignOnCheck::Ok, {}};
    return {qt::SignOnCheck::Refused, "Usuario o clave no validos"};
  }
};

// Clears the field before typing, so the outcome does not depend on text left by an earlier try,
// and submits with Return as a person would.
void tryPassword(qt::SignOnDialog& dialog, const QString& password) {
  auto* field = child<QLineEdit>(&dialog, "clave");
  field->clear();
  QTest::keyClicks(field, password);
  QTest::keyClick(field, Qt::Key_Return);
}

TEST(SignOnDialog, AWrongPasswordIsRefusedAndTheThirdRefusalEndsIt) {
  Attempts attempts;
  // std::ref keeps the recorded users in this object; a copied callable would collect them in its
  // copy and leave the size checked at the end at zero.
  qt::SignOnDialog dialog(std::ref(attempts));
  dialog.show();
  QTest::keyClicks(child<QLineEdit>(&dialog, "usuario"), QStringLiteral("ana"));
  // The loop follows kSignOnTries, but the notice text and the final size both say 3, so changing
  // the constant makes this test fail until they are changed too.
  for (int i = 1; i <= qt::kSignOnTries; ++i) {
    tryPassword(dialog, QStringLiteral("otra-clave"));
    EXPECT_EQ(dialog.refusals(), i);
    EXPECT_TRUE(dialog.notice().contains(QStringLiteral("intento %1 de 3").arg(i))) << dialog.notice().toStdString();
    // The password is cleared after each check.
    EXPECT_TRUE(child<QLineEdit>(&dialog, "clave")->text().isEmpty());
  }
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(attempts.users.size(), 3u);
}

TEST(SignOnDialog, TheRightPasswordAfterAWrongOneSignsOn) {
  Attempts attempts;
  qt::SignOnDialog dialog(std::ref(attempts));
  dialog.show();
  QTest::keyClicks(child<QLineEdit>(&dialog, "usuario"), QStringLiteral("ana"));
  // This differs from the right password just in the case of its first letter, so it also shows
  // that case matters.
  tryPassword(dialog, QStringLiteral("clave-de-ana-7"));
  ASSERT_TRUE(dialog.isVisible());
  tryPassword(dialog, QString::fromLatin1(kPassword));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.user(), "ana");
  EXPECT_EQ(dialog.refusals(), 1);
}

TEST(PlaceDialog, WarehousesFollowTheCompanyAndTheChoiceGivesCodes) {
  const std::vector<qt::Named> companies{{"EMP01", "Comercial Andina"}, {"EMP02", "Distribuidora Peña"}};
  std::vector<std::string> asked;
  const std::vector<qt::Named> first{{"01", "Principal"}};
  const std::vector<qt::Named> second{{"07", "Bodega Norte"}, {"09", "Bodega Sur"}};
  // Any company other than EMP02 gets the one-item list, which makes the item count enough to tell
  // whose warehouses are shown.
  const qt::PlaceDialog::Warehouses warehouses = [&](const std::string& company) {
    asked.push_back(company);
    return company == "EMP02" ? second : first;
  };
  const qt::PlaceChoice initial{"EMP01", "01", "", "2024", "03"};
  qt::PlaceDialog dialog(companies, warehouses, initial);
  auto* company = child<QComboBox>(&dialog, "compania");
  auto* warehouse = child<QComboBox>(&dialog, "bodega");
  EXPECT_EQ(company->currentText(), QStringLiteral("EMP01 - Comercial Andina"));
  EXPECT_EQ(warehouse->count(), 1);
  qt::PlaceChoice chosen = dialog.choice();
  EXPECT_EQ(chosen.company, "EMP01");
  EXPECT_EQ(chosen.warehouse, "01");
  EXPECT_EQ(chosen.year, "2024");
  EXPECT_EQ(chosen.month, "03");

  // Index 1 is EMP02. The change must ask for that company's warehouses at once, and the box must
  // go from one item to two before index 1 can be chosen there.
  company->setCurrentIndex(1);
  EXPECT_EQ(asked.back(), "EMP02");
  ASSERT_EQ(warehouse->count(), 2);
  warehouse->setCurrentIndex(1);
  child<QSpinBox>(&dialog, "mes")->setValue(11);
  chosen = dialog.choice();
  EXPECT_EQ(chosen.company, "EMP02");
  EXPECT_EQ(chosen.warehouse, "09");
  EXPECT_EQ(chosen.month, "11");
  // A code typed that no item holds is taken as typed.
  warehouse->setEditText(QStringLiteral("12"));
  EXPECT_EQ(dialog.choice().warehouse, "12");
}

TEST(MainWindow, TheMenuListsEveryExportedProcedureByItsTitle) {
  std::vector<qt::MenuEntry> entries;
  for (const frame::ExportInfo& e : frame::exportedProcedures()) entries.push_back({e.name, e.title, e.subsystem});
  ASSERT_FALSE(entries.empty());
  std::vector<std::string> opened;
  // Opening is replaced by recording the name, so no procedure runs when an action is triggered.
  qt::MainWindow main(entries, "Usuario: ana", [&](const std::string& name) { opened.push_back(name); });
  for (const qt::MenuEntry& entry : entries) {
    // An action's object name is the exported procedure name, while its visible text is the title.
    auto* action = main.findChild<QAction*>(QString::fromStdString(entry.name));
    ASSERT_NE(action, nullptr) << entry.name;
    EXPECT_FALSE(entry.title.empty()) << entry.name << " has no title";
    EXPECT_EQ(action->text().toStdString(), entry.title);
    bool inItsMenu = false;
    // Finding the action under the window does not prove it can be reached, so the menu whose text
    // is the entry's subsystem must also contain it.
    for (QAction* menu : main.menuBar()->actions()) {
      if (menu->text().toStdString() == entry.subsystem && menu->menu()->actions().contains(action)) inItsMenu = true;
    }
    EXPECT_TRUE(inItsMenu) << entry.name;
  }
  QAction* browse = main.findChild<QAction*>(QStringLiteral("VELT1:BRWMVI"));
  ASSERT_NE(browse, nullptr);
  browse->trigger();
  // Comparing the whole vector shows that one trigger gives one call with the right name.
  EXPECT_EQ(opened, std::vector<std::string>{"VELT1:BRWMVI"});
}

}  // namespace
}  // namespace velt1::test
