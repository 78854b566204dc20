// What differs between the two engines, in one place. The SQL the procedures
// compose is the same text on both; the dialect answers the few points where
// it cannot be.
#pragma once

#include <string>
#include <string_view>

namespace velt1::db {

enum class EngineKind { Sqlite, Postgres };

enum class ColumnType { Text, Int, Real, Date, Time };

class Dialect {
 public:
  explicit Dialect(EngineKind kind) : kind_(kind) {}

  EngineKind kind() const { return kind_; }
  // The text concatenation operator, kept by the library in GLO:DRIVERPEGAR.
  std::string_view concatOperator() const { return "||"; }
  // DDL type of a column: text n is VARCHAR(n); dates are DATE on both
  // engines (INTEGER yyyymmdd values in a DATE column on SQLite).
  std::string columnType(ColumnType type, int width) const;
  // DDL of the identity column that numbers a table's rows.
  std::string identityColumn(std::string_view name) const;
  // LIMIT clause for n rows.
  std::string limit(long long n) const;
  // The literal of a run-time date in SQL text, as the "@D12" picture writes it.
  std::string dateLiteral(int date) const;
  // Largest number of bound parameters in one statement.
  int maxParameters() const { return kind_ == EngineKind::Sqlite ? 32766 : 65535; }

 private:
  EngineKind kind_;
};

}  // namespace velt1::db
