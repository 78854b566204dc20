// What the stock and movement query tests share: a user with every right,
// the sign-on globals of company EMP1 and warehouse 01, and rows written
// through the table managers (bound values, so the same on both engines).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "support/signed_on_test.h"
#include "support/scripted_user.h"

namespace velt1::test {

// Prepares stock data for query tests through small helpers, each of which fills one record buffer
// and inserts it with the matching manager. The buffers are shared, so a helper blanks its record
// before filling it, and whatever a test had left there is lost. Each row goes under company EMP1.
// A failed insert ends only the helper, and the test runs on unless it checks HasFatalFailure.
// After a screen has run, column reduces its rows to one list that can be compared in a single
// step.
class QueryTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
  }

  qb40::Buffers& b() { return qb40::buffers(); }
  qb40::Managers& m() { return qb40::managers(); }

  void addWarehouse(const std::string& warehouse, const std::string& description, const std::string& costType = "") {
    b().BDG = qb40::BDGRecord{};
    b().BDG.COMPANIA = "EMP1";
    b().BDG.BODEGA = warehouse;
    b().BDG.DESCRIPCION = description;
    b().BDG.TIPO_COSTO = costType;
    ASSERT_EQ(m().BDG.insert(), Level::Benign);
  }
  void addPeriod(const std::string& warehouse, int year, int month) {
    b().CAI = qb40::CAIRecord{};
    b().CAI.COMPANIA = "EMP1";
    b().CAI.BODEGA = warehouse;
    b().CAI.ANO = std::to_string(year);
    // Pads the month to two digits: 3 is stored as "03" and 12 as "12".
    b().CAI.MES = (month < 10 ? "0" : "") + std::to_string(month);
    b().CAI.F_INI = makeDate(year, month, 1);
    // The period covers the whole month, so February 2024 runs from the 1st to the 29th.
    b().CAI.F_FIN = makeDate(year, month, daysInMonth(year, month));
    ASSERT_EQ(m().CAI.insert(), Level::Benign);
  }
  void addItem(const std::string& warehouse, const std::string& code, const std::string& description,
               const std::string& type = "U", const std::string& unit = "UND") {
    b().ART = qb40::ARTRecord{};
    b().ART.COMPANIA = "EMP1";
    b().ART.BODEGA = warehouse;
    b().ART.ARTICULO = code;
    b().ART.DESCRIPCION = description;
    b().ART.TIPO = type;
    b().ART.UND = unit;
    ASSERT_EQ(m().ART.insert(), Level::Benign);
  }
  // A balance row of the item; `area` tells combinations apart.
  void addBalance(const std::string& warehouse, const std::string& item, const std::string& year,
                  const std::string& month, double initial, double moved, const std::string& area = "") {
    b().SAI = qb40::SAIRecord{};
    b().SAI.COMPANIA = "EMP1";
    b().SAI.BODEGA = warehouse;
    b().SAI.ARTICULO = item;
    b().SAI.ANO = year;
    b().SAI.MES = month;
    b().SAI.Q_INICIAL = initial;
    // Stored as given, not added to the opening quantity: 10 and 5 are written as 10 and 5.
    b().SAI.EXIST = moved;
    b().SAI.AREA = area;
    ASSERT_EQ(m().SAI.insert(), Level::Benign);
  }

  std::vector<std::string> column(const std::vector<std::vector<std::string>>& rows, std::size_t at) {
    std::vector<std::string> out;
    // A row too short for the column gives an empty string, so the result keeps one entry per row
    // and positions still match.
    for (const auto& row : rows) out.push_back(at < row.size() ? trim(row[at]) : std::string());
    return out;
  }

  ui::ScriptedUser user_{failTest()};
};

}  // namespace velt1::test
