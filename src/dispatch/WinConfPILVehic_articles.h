// The articles of a vehicle posting's items, read together before the
// items are posted: a few short reads per delivering warehouse, sent in one
// go, in place of a keyed read per item. The run never writes them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "components/qb40/tables.h"

namespace velt1::dispatch {

class PostingArticles {
 public:
  // Reads the articles of the items with a quantity to deliver. Should the
  // reads fail, take() reads each article by itself.
  void read(const qb40::PAFRecord& request, const std::vector<qb40::PAFDRecord>& items);
  // As readArticle: the row into the ART buffer as the keyed read leaves
  // it, true when found; not found, the buffer cleared.
  bool take(std::string_view warehouse, std::string_view article) const;
  // Whether take() answers from the rows read, reading nothing.
  bool holds() const { return read_; }

 private:
  bool read_ = false;
  std::map<std::string, qb40::ARTRecord> rows_;  // by warehouse and article
};

}  // namespace velt1::dispatch
