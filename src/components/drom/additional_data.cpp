// Attributes of additional-data records (WAD) by the names their group's
// PLT row gives them.
#include <fmt/format.h>

#include <vector>

#include "components/drom/stored_text.h"
#include "interfaces/drom.h"
#include "platform/core/text.h"
#include "platform/db/database.h"

namespace velt1::drom {
namespace {

constexpr int kAttributes = 10;

// The n (1 to 10) of the group's label equal to the attribute; 0 for none.
int labelNumber(db::Connection& conn, const std::string& group, const std::string& attribute) {
  std::string columns;
  for (int n = 1; n <= kAttributes; ++n) columns += fmt::format("{}ETIQUETA_{}", n == 1 ? "" : ", ", n);
  const std::vector<db::Value> params{group};
  auto rows = conn.query("SELECT " + columns + " FROM PLT WHERE GRUPO = $1", params);
  if (rows == nullptr || !rows->next()) return 0;
  for (int n = 1; n <= kAttributes; ++n) {
    if (upper(clip(rows->text(n - 1))) == attribute) return n;
  }
  return 0;
}

}  // namespace

std::string O_TRAEWAD(std::string_view group, std::string_view code, std::string_view /*unused1*/,
                      std::string_view /*unused2*/, std::string_view attribute) {
  const std::string wanted = upper(clip(attribute));
  if (wanted.empty()) return {};
  db::DbError error;
  db::Connection* conn = db::threadConnection(error);
  if (conn == nullptr) return {};
  const std::string g = clip(group);
  const int n = labelNumber(*conn, g, wanted);
  if (n == 0) return {};
  const std::vector<db::Value> params{g, clip(code)};
  const std::optional<std::string> value =
      detail::firstText(*conn, fmt::format("SELECT CAMPO_{} FROM WAD WHERE GRUPO = $1 AND CODIGO = $2", n), params);
  return clip(value.value_or(std::string{}));
}

}  // namespace velt1::drom
