/*
 * Loads the articles of a whole posting in a few grouped queries and then answers lookups from
 * memory. Read groups the wanted articles by delivering warehouse, sends the queries together and
 * keeps the rows only if every answer was read without error. Take then copies a kept row into the
 * shared ART buffer, or falls back to a keyed read when nothing was loaded. Both sides build their
 * keys through the same trimming, which is what makes them match.
 */
#include "dispatch/WinConfPILVehic_articles.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <memory>

#include "dispatch/keyed_reads.h"
#include "frame/item_article.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/db/database.h"

namespace velt1::dispatch {
namespace {

// Limits the length of one IN list: 250 articles of a warehouse go out as reads of 100, 100 and
// 50.
constexpr std::size_t kArticlesPerRead = 100;

// The warehouse and article as a keyed read binds them: cut to their
// columns and clipped.
struct ArticleKey {
  std::string warehouse;
  std::string article;
};

ArticleKey articleKey(std::string_view warehouse, std::string_view article) {
  qb40::ARTRecord probe;
  probe.BODEGA = std::string(warehouse);
  probe.ARTICULO = std::string(article);
  return {clip(probe.BODEGA.str()), clip(probe.ARTICULO.str())};
}

// One read of up to kArticlesPerRead articles of a warehouse.
struct ArticleRead {
  std::string text;
  std::vector<db::Value> params;
};

// Builds the statements without running them. A warehouse's articles are never mixed with
// another's, since each text binds a single warehouse.
std::vector<ArticleRead> articleReads(const std::map<std::string, std::vector<std::string>>& wanted) {
  std::vector<ArticleRead> reads;
  for (const auto& [warehouse, articles] : wanted) {
    for (std::size_t from = 0; from < articles.size(); from += kArticlesPerRead) {
      const std::size_t count = std::min(kArticlesPerRead, articles.size() - from);
      ArticleRead read{"SELECT * FROM ART WHERE COMPANIA = $1 AND BODEGA = $2 AND ARTICULO IN (", {}};
      read.params.emplace_back(clip(GLO::CIAUSR.get().str()));
      read.params.emplace_back(warehouse);
      for (std::size_t i = 0; i < count; ++i) {
        // $1 is the company and $2 the warehouse, so articles start at $3: the first adds "$3",
        // the second ", $4". The values must be appended in this same order.
        read.text += fmt::format("{}${}", i == 0 ? "" : ", ", i + 3);
        read.params.emplace_back(articles[from + i]);
      }
      read.text += ")";
      reads.push_back(std::move(read));
    }
  }
  return reads;
}

}  // namespace

void PostingArticles::read(const qb40::PAFRecord& request, const std::vector<qb40::PAFDRecord>& items) {
  std::map<std::string, std::vector<std::string>> wanted;  // articles by warehouse
  for (const qb40::PAFDRecord& item : items) {
    if (item.Q_P_APROB_P <= 0) continue;
    const ArticleKey key = articleKey(frame::deliveringWarehouse(request, item), item.ARTICULO.str());
    // An article on several items is listed more than once; the IN list still returns its row
    // once.
    wanted[key.warehouse].push_back(key.article);
  }
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  // Leaves read_ false, so take() falls back to keyed reads.
  if (conn == nullptr) return;
  const std::vector<ArticleRead> reads = articleReads(wanted);
  std::vector<db::Read> sent;
  for (const ArticleRead& read : reads) sent.push_back({read.text, read.params});
  const std::vector<std::unique_ptr<db::Rows>> answers = conn->read(sent);
  const db::TableDef& table = qb40::managers().ART.table();
  std::map<std::string, qb40::ARTRecord> found;
  for (const std::unique_ptr<db::Rows>& rows : answers) {
    while (rows->next()) {
      qb40::ARTRecord row;
      table.readRecord(&row, *rows);
      found.emplace(memoKey(clip(row.BODEGA.str()), clip(row.ARTICULO.str())), row);
    }
    // Leaves before rows_ is assigned, so a partial result is never taken for the full set, where
    // an absent article would count as not found.
    if (!rows->error().ok()) return;
  }
  rows_ = std::move(found);
  read_ = true;
}

bool PostingArticles::take(std::string_view warehouse, std::string_view article) const {
  if (!read_) return frame::readArticle(warehouse, article);
  qb40::ARTRecord& row = qb40::buffers().ART;
  const ArticleKey key = articleKey(warehouse, article);
  const auto kept = rows_.find(memoKey(key.warehouse, key.article));
  // After a successful read, absence means the article does not exist for that warehouse, and the
  // database is not asked again.
  if (kept == rows_.end()) {
    row = qb40::ARTRecord{};
    return false;
  }
  row = kept->second;
  // Tells the table manager that the buffer now holds a fetched row, which copying the record
  // alone would not do.
  qb40::managers().ART.rememberRecord();
  return true;
}

}  // namespace velt1::dispatch
