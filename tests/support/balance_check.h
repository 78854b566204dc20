// Each item's balance rows against its movement lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace velt1::test {

// "item: stock != net" for each item whose balance and lines differ, and
// "item: sin saldo" for lines without a balance; empty when all agree.
inline std::vector<std::string> balanceMismatches(db::Connection& conn) {
  std::vector<std::string> out;
  auto rows = conn.query(
      "SELECT L.ARTICULO, L.NET, S.STOCK FROM (SELECT ARTICULO, SUM(CASE WHEN DB_CR = 'DB' THEN Q_MVMES ELSE "
      "-Q_MVMES END) AS NET FROM MVM GROUP BY ARTICULO) L LEFT JOIN (SELECT ARTICULO, SUM(Q_INICIAL + EXIST) AS "
      "STOCK FROM SAI GROUP BY ARTICULO) S ON S.ARTICULO = L.ARTICULO ORDER BY L.ARTICULO");
  while (rows->next()) {
    if (rows->isNull(2)) out.push_back(rows->text(0) + ": sin saldo");
    else if (rows->real(1) != rows->real(2)) out.push_back(rows->text(0) + ": " + rows->text(2) + " != " + rows->text(1));
  }
  EXPECT_TRUE(rows->error().ok()) << rows->error().fileError;
  return out;
}

}  // namespace velt1::test
