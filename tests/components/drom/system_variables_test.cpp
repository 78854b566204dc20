// System variables, per-subject variables and field labels, on both engines.
#include <thread>
#include <vector>

#include "components/qb40/globals.h"
#include "interfaces/drom.h"
#include "platform/db/database.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

// Checks variables that are kept in tables and created on first use, with each test run on both
// database engines. LEERVSV answers the stored value or stores the caller's default, and LEERVGSD
// does the same per subject and key, with a definition in VGS and values in VGSD. VERTGE reads
// from VSV too but adds nothing. The tests call these functions and then look at the tables
// directly through the count and text helpers, or change a row by SQL to see which value wins.
class SystemVariables : public DatabaseTest {
 protected:
  void SetUp() override {
    setUpTables();
  }

  // Without a row the answer is -1, which cannot be mistaken for a count of zero.
  std::int64_t count(const std::string& sql) {
    auto rows = conn_->query(sql);
    return rows->next() ? rows->integer(0) : -1;
  }
  std::string text(const std::string& sql) {
    auto rows = conn_->query(sql);
    return rows->next() ? rows->text(0) : "<none>";
  }
};

TEST_P(SystemVariables, MissingVariableIsCreatedOnceThenItsStoredValueIsRead) {
  EXPECT_EQ(drom::LEERVSV("Sys:DiasVence", 0, "Dias de vencimiento", "Numerica", "30"), "30");
  EXPECT_EQ(text("SELECT DESCRIPCION || '|' || TIPO || '|' || VALOR FROM VSV WHERE IDVARIABLE = 'Sys:DiasVence'"),
            "Dias de vencimiento|Numerica|30");

  exec("UPDATE VSV SET VALOR = '45' WHERE IDVARIABLE = 'Sys:DiasVence'");
  // Once the row exists, the caller's description and default no longer matter: 45 is answered,
  // not 99.
  EXPECT_EQ(drom::LEERVSV("Sys:DiasVence", 0, "otra", "Numerica", "99"), "45");
  EXPECT_EQ(count("SELECT COUNT(*) FROM VSV"), 1);
}

TEST_P(SystemVariables, ValuesWithQuotesAndAccentsAreStoredAsGiven) {
  const std::string value = "O'Brien; DROP TABLE VSV; -- ñandú";
  // Both the name and the value contain a single quote, which would end an SQL text literal early.
  // Reading the same value back and finding one row shows that both went in as plain data.
  EXPECT_EQ(drom::LEERVSV("Sys:Raro'", 0, "descripción", "Alfanumerica", value), value);
  EXPECT_EQ(drom::LEERVSV("Sys:Raro'", 0, "", "Alfanumerica", "otro"), value);
  EXPECT_EQ(count("SELECT COUNT(*) FROM VSV"), 1);
}

// Four threads ask for the same 40 names, so several may find a name missing at the same moment.
// The table must still end with 40 rows, not 160, and no caller may get an error or a different
// value.
TEST_P(SystemVariables, ConcurrentCreatorsShareOneRow) {
  constexpr int kThreads = 4;
  constexpr int kVariables = 40;
  std::vector<std::vector<std::string>> answers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing it. The outer
    // vector already has its full size, so each thread appends only to its own inner vector and no
    // lock is needed.
    threads.emplace_back([&answers, t] {
      for (int v = 0; v < kVariables; ++v) {
        answers[t].push_back(drom::LEERVSV("Sys:V" + std::to_string(v), 0, "d", "Numerica", std::to_string(v)));
      }
      db::closeThreadConnection();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int v = 0; v < kVariables; ++v) EXPECT_EQ(answers[t][v], std::to_string(v)) << t << " " << v;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM VSV"), kVariables);
}

TEST_P(SystemVariables, PerSubjectVariableIsCreatedPerKeyWithTheDefinitionsDefault) {
  EXPECT_EQ(drom::LEERVGSD("Articulos", "ARTNOPOS", "A1", "No se vende en POS", "Alfanumerica", "N"), "N");
  // The first call creates two rows: the definition with its default in VGS and the value for key
  // A1 in VGSD.
  EXPECT_EQ(count("SELECT COUNT(*) FROM VGS WHERE TEMA = 'Articulos' AND DEFECTO = 'N'"), 1);
  EXPECT_EQ(text("SELECT VALOR FROM VGSD WHERE TEMA = 'Articulos' AND CLAVE = 'A1' AND IDVARIABLE = 'ARTNOPOS'"), "N");

  exec("UPDATE VGSD SET VALOR = 'S' WHERE CLAVE = 'A1'");
  EXPECT_EQ(drom::LEERVGSD("Articulos", "ARTNOPOS", "A1", "", "Alfanumerica", "N"), "S");

  // A new key takes the stored definition's default, not the caller's.
  exec("UPDATE VGS SET DEFECTO = 'X' WHERE IDVARIABLE = 'ARTNOPOS'");
  EXPECT_EQ(drom::LEERVGSD("Articulos", "ARTNOPOS", "B2", "", "Alfanumerica", "N"), "X");
  // The definition belongs to the subject as well as the name, so Tercero gets a new one with the
  // caller's N and is untouched by the X set for Articulos.
  EXPECT_EQ(drom::LEERVGSD("Tercero", "ARTNOPOS", "A1", "", "Alfanumerica", "N"), "N");
  // The three values are A1 and B2 under Articulos and A1 under Tercero; the two definitions are
  // one per subject.
  EXPECT_EQ(count("SELECT COUNT(*) FROM VGSD"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM VGS"), 2);
}

TEST_P(SystemVariables, FieldLabelIsReadButNeverCreated) {
  EXPECT_EQ(drom::VERTGE("Tge:Grupo"), "");
  EXPECT_EQ(count("SELECT COUNT(*) FROM VSV"), 0);
  exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Tge:Grupo', '', 'Alfanumerica', 'Línea')");
  // Trailing blanks in the name do not count, so the padded name finds the row stored without
  // them.
  EXPECT_EQ(drom::VERTGE("Tge:Grupo   "), "Línea");
}

TEST_P(SystemVariables, ConcatOperatorComesFromTheConnectionAndIsKept) {
  // The global is emptied first, so the operator has to be worked out by the call and cannot be
  // left over from an earlier test.
  GLO::DRIVERPEGAR.set("");
  EXPECT_EQ(drom::ODRIVERPEGAR(), "||");
  EXPECT_EQ(GLO::DRIVERPEGAR.get(), "||");
}

VELT1_ON_BOTH_ENGINES(SystemVariables);

}  // namespace
}  // namespace velt1::test
