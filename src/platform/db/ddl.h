// DDL of a declared table on either engine: the table with its columns in
// declared order, then one index per key (named as the key).
//
// Texts are VARCHAR(n) NOT NULL DEFAULT '' and numbers NOT NULL DEFAULT 0, so
// no text or number ever reads as NULL; dates are nullable, a date 0 being
// stored as NULL. The identity column is the dialect's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/dialect.h"
#include "platform/db/schema.h"

namespace velt1::db {

// The definition of one column as CREATE TABLE and ADD COLUMN write it.
std::string columnSql(const TableDef& table, int column, const Dialect& dialect);

// CREATE TABLE alone, under `name` (the table's own name when empty).
std::string createTableOnlySql(const TableDef& table, const Dialect& dialect, std::string_view name = {});

// CREATE [UNIQUE] INDEX of one key.
std::string createIndexSql(const TableDef& table, const KeyDef& key);

// CREATE TABLE followed by the CREATE INDEX of every key, in order.
std::vector<std::string> createTableSql(const TableDef& table, const Dialect& dialect);

}  // namespace velt1::db
