/*
 * Wraps copies of one parameterised SELECT into a numbered UNION ALL and reads the single result
 * back as one row stream per branch. Ordering by branch number lets BranchRows do this in one
 * forward pass, so start has to be called with rising numbers.
 */
#include "components/drom/branch_reads.h"

#include <cctype>
#include <vector>

namespace velt1::drom::detail {
namespace {

// `text` with each parameter $N written $(N + offset).
std::string renumbered(std::string_view text, std::size_t offset) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] != '$' || i + 1 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 1]))) continue;
    std::size_t number = 0;
    while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      number = number * 10 + static_cast<std::size_t>(text[++i] - '0');
    }
    out += std::to_string(number + offset);
  }
  return out;
}

}  // namespace

// With two parameters, $2 in branch 1 becomes $4, so the values are bound branch after branch.
std::string branchesText(std::string_view text, std::size_t params, std::size_t branches, std::string_view order) {
  std::string out;
  for (std::size_t b = 0; b < branches; ++b) {
    if (b > 0) out += " UNION ALL ";
    out += "SELECT " + std::to_string(b) + " AS VELT1_BRANCH, B.* FROM (" + renumbered(text, b * params) + ") AS B";
  }
  out += " ORDER BY 1";
  if (!order.empty()) out += ", " + std::string(order);
  return out;
}

bool BranchRows::next() {
  for (;;) {
    if (!held_) {
      if (ended_ || !all_.next()) {
        ended_ = true;
        return false;
      }
    }
    // A later branch's row stays current in all_ and is compared again after the next start: with
    // rows of branches 0 and 2, branch 1 ends at once and branch 2 still gets its row.
    const std::int64_t branch = all_.integer(0);
    if (branch > branch_) {
      held_ = true;
      return false;
    }
    held_ = false;
    if (branch == branch_) return true;
  }
}

void BranchRows::cells(std::span<db::Cell> out) const {
  std::vector<db::Cell> all(out.size() + 1);
  all_.cells(all);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = all[i + 1];
}

}  // namespace velt1::drom::detail
