// Short reads of one text for several combinations sent as one statement:
// each read a branch of a UNION ALL, numbered in a first column, the rows in
// branch order and, within a branch, in the order its own text gives them.
// One statement in place of many saves the server a statement's start-up
// per combination.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/connection.h"

namespace velt1::drom::detail {

// The union of `branches` copies of `text`, each with its `params`
// parameters numbered on from the branch before; `order` is the text's own
// ORDER BY on its columns counted from 2 (the branch number is the first).
std::string branchesText(std::string_view text, std::size_t params, std::size_t branches, std::string_view order);

// The rows of one branch of a branchesText read, its columns as the text
// alone gives them. Branches are read in turn: start(k) moves to branch k,
// past any rows of the branch before left unread.
class BranchRows final : public db::Rows {
 public:
  explicit BranchRows(db::Rows& all) : all_(all) {}
  void start(std::int64_t branch) { branch_ = branch; }

  bool next() override;
  int columnCount() const override { return all_.columnCount() - 1; }
  std::string columnName(int column) const override { return all_.columnName(column + 1); }
  bool isNull(int column) const override { return all_.isNull(column + 1); }
  std::string text(int column) const override { return all_.text(column + 1); }
  std::int64_t integer(int column) const override { return all_.integer(column + 1); }
  double real(int column) const override { return all_.real(column + 1); }
  std::int32_t date(int column) const override { return all_.date(column + 1); }
  void cells(std::span<db::Cell> out) const override;
  const db::DbError& error() const override { return all_.error(); }

 private:
  db::Rows& all_;
  std::int64_t branch_ = 0;
  bool held_ = false;  // all_ stands at a row of a later branch
  bool ended_ = false;
};

}  // namespace velt1::drom::detail
