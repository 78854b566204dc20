/*
 * Picks the warehouse that delivers a request item and reads the article's row there into the
 * shared ART buffer.
 */
#include "frame/item_article.h"

#include "interfaces/qb40.h"
#include "platform/core/text.h"

namespace velt1::frame {

std::string deliveringWarehouse(const qb40::PAFRecord& request, const qb40::PAFDRecord& item) {
  const std::string own = clip(item.BODEGAENTREGA.str());
  return own.empty() ? clip(request.BODEGA.str()) : own;
}

bool readArticle(std::string_view warehouse, std::string_view article) {
  qb40::ARTRecord& row = qb40::buffers().ART;
  // Cleared before the key is set, so no field of the previously read article remains.
  row = qb40::ARTRecord{};
  row.COMPANIA = GLO::CIAUSR.get().str();
  row.BODEGA = std::string(warehouse);
  row.ARTICULO = std::string(article);
  if (qb40::managers().ART.tryFetch("ARTLLAVE") == Level::Benign) return true;
  row = qb40::ARTRecord{};
  return false;
}

}  // namespace velt1::frame
