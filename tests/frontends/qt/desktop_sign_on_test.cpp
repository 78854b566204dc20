// The desktop's sign-on dialog over the host's sign-on routine, on both
// engines: a wrong password is refused, the right one signs on and sets the
// user's globals, and a database that cannot be opened ends it at once.
#include <QLineEdit>

#include "components/nuv40/passwords.h"
#include "components/nuv40/security_admin.h"
#include "components/qb40/globals.h"
#include "desktop_sign_on.h"
#include "sign_on.h"
#include "qt_support.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

// Joins the sign-on dialog to the host's real checks and follows the result through to the global
// values. The fixture creates the tables and one user, then empties the user global, so a value
// found there later was put there by the sign-on. The place tests call the host routine directly,
// without a dialog. Globals are shared state, so each test clears those it is about to examine.
const QString kPassword = QStringLiteral("Clave-de-ana-7");

// Clears the user field before typing, so a second attempt does not append to the name. The
// password is typed without clearing, which relies on the dialog emptying that field after a
// refusal.
void attempt(qt::SignOnDialog& dialog, const QString& user, const QString& password) {
  auto* userField = child<QLineEdit>(&dialog, "usuario");
  userField->clear();
  QTest::keyClicks(userField, user);
  QTest::keyClicks(child<QLineEdit>(&dialog, "clave"), password);
  QTest::keyClick(child<QLineEdit>(&dialog, "clave"), Qt::Key_Return);
}

class DesktopSignOn : public DatabaseTest {
 protected:
  void SetUp() override {
    // When the tables could not be set up there is nothing to add a user to, so the rest is left
    // out.
    if (!setUpTables()) return;
    ASSERT_TRUE(nuv40::addUser("ana", "VEN").ok());
    ASSERT_TRUE(nuv40::setPassword("ana", kPassword.toStdString(), nuv40::minimumLimits()).ok());
    GLO::USUARIO.set("");
  }
};

TEST_P(DesktopSignOn, AWrongPasswordIsRefusedAndTheRightOneSignsOn) {
  const std::string database = url();
  qt::SignOnDialog dialog([&](const std::string& user, const std::string& password) {
    return host::checkDesktopSignOn(database, user, password);
  });
  dialog.show();
  attempt(dialog, QStringLiteral("ana"), QStringLiteral("otra-clave"));
  EXPECT_EQ(dialog.refusals(), 1);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.notice().startsWith(QStringLiteral("Usuario o clave no validos"))) << dialog.notice().toStdString();
  // A refused password must leave the global empty, because code that reads it would otherwise
  // take the user as signed on.
  EXPECT_EQ(GLO::USUARIO.get().str(), "");

  attempt(dialog, QStringLiteral("ana"), kPassword);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The count stays at 1: an accepted attempt adds no refusal.
  EXPECT_EQ(dialog.refusals(), 1);
  EXPECT_EQ(GLO::USUARIO.get().str(), "ana");
}

// The place chosen after the sign-on is checked as the command line's is;
// nothing is set unless it can be used.
TEST_P(DesktopSignOn, ThePlaceChosenIsCheckedBeforeItIsSet) {
  exec("INSERT INTO EPR (COMPANIA, NOMBRE, NIT) VALUES ('01', 'Empresa uno', '900')");
  exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('01', '01', 'Central')");
  GLO::CIAUSR.set("");
  struct Case {
    host::SignOnRequest request;
    std::string message;
  };
  // Each request has one unusable field: company 99, warehouse 02 or month 13. The last one has a
  // valid company and warehouse, so it shows that nothing is set until the month has passed too.
  for (const Case& c : {Case{{url(), "ana", "", "99", "01", "", "2026", "03"}, "no existe la compañía 99"},
                        Case{{url(), "ana", "", "01", "02", "", "2026", "03"}, "no existe la bodega 02 de la compañía 01"},
                        Case{{url(), "ana", "", "01", "01", "", "2026", "13"}, "el mes debe ir de 01 a 12: 13"}}) {
    const host::SignOnOutcome outcome = host::choosePlace(c.request);
    EXPECT_EQ(outcome.status, host::SignOnStatus::BadPlace);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(GLO::CIAUSR.get().str(), "");
  }
  // The month is given as 3 and stored as 03, so later readers find two digits whichever way it
  // was entered.
  const host::SignOnOutcome chosen = host::choosePlace({url(), "ana", "", "01", "01", "S1", "2026", "3"});
  ASSERT_EQ(chosen.status, host::SignOnStatus::Ok) << chosen.message;
  EXPECT_EQ(GLO::CIAUSR.get().str(), "01");
  EXPECT_EQ(GLO::EMPRESA.get().str(), "Empresa uno");
  EXPECT_EQ(GLO::MES.get().str(), "03");
}

VELT1_ON_BOTH_ENGINES(DesktopSignOn);

TEST(DesktopSignOnWithoutDatabase, ADatabaseThatCannotBeOpenedEndsTheDialogAtOnce) {
  qt::SignOnDialog dialog([](const std::string& user, const std::string& password) {
    // SQLite does not create missing folders, so opening this path fails whatever the user and
    // password are.
    return host::checkDesktopSignOn("sqlite:/no-existe/carpeta/velt1.db", user, password);
  });
  dialog.show();
  attempt(dialog, QStringLiteral("ana"), kPassword);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // The dialog is rejected with no refusal counted, which separates a database failure from three
  // wrong passwords.
  EXPECT_EQ(dialog.refusals(), 0);
  EXPECT_TRUE(dialog.notice().contains(QStringLiteral("base de datos")));
}

}  // namespace
}  // namespace velt1::test
