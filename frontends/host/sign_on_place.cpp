/*
 * Works out the Place of a sign-on: the period from the request or today's date, then the company,
 * then the warehouse within it. A named code must exist; an unnamed one is filled in only if the
 * table offers exactly one. The steps write into the caller's Place as they go, so after a failure
 * it may be half filled and only the answer tells whether to use it.
 */
#include "sign_on_place.h"

#include <cctype>
#include <vector>

#include <fmt/format.h>

#include "platform/core/date_time.h"

namespace velt1::host {
namespace {

// The cast is needed because isdigit is undefined for negative values, such as the bytes of an
// accented letter where char is signed. Empty text does not count as digits.
bool allDigits(const std::string& text) {
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return !text.empty();
}

SignOnOutcome badPlace(std::string message) { return {SignOnStatus::BadPlace, std::move(message)}; }

// The first column of every row, or the reason the query failed.
bool readCodes(db::Connection& connection, const std::string& sql, const std::vector<db::Value>& params,
               std::vector<std::string>& codes, std::string& failure) {
  auto rows = connection.query(sql, params);
  while (rows->next()) codes.push_back(rows->text(0));
  // A failed read ends the loop just as the last row does, so the error is looked at afterwards.
  // On failure codes may hold the rows read before it.
  if (rows->error().ok()) return true;
  failure = "no se pudo leer la base de datos: " + rows->error().text;
  return false;
}

std::string listed(const std::vector<std::string>& codes) {
  constexpr std::size_t kShown = 10;
  std::string text;
  // With 12 codes the first 10 are listed, followed by ", …".
  for (std::size_t i = 0; i < codes.size() && i < kShown; ++i) text += (i == 0 ? "" : ", ") + codes[i];
  return codes.size() > kShown ? text + ", …" : text;
}

SignOnOutcome resolveCompany(db::Connection& connection, const std::string& asked, Place& place) {
  std::vector<std::string> codes;
  std::string failure;
  if (asked.empty()) {
    if (!readCodes(connection, "SELECT COMPANIA FROM EPR ORDER BY COMPANIA", {}, codes, failure)) {
      return {SignOnStatus::NoDatabase, failure};
    }
    if (codes.empty()) return badPlace("la base de datos no tiene compañías (velt1 init --demo carga las de ejemplo)");
    if (codes.size() > 1) return badPlace("indique la compañía con --company: hay varias (" + listed(codes) + ")");
    place.company = codes.front();
  } else {
    place.company = asked;
  }
  const std::vector<db::Value> key{place.company};
  // This is where a named company is proved to exist; a sole one is read again for its name and
  // tax id.
  auto rows = connection.query("SELECT NOMBRE, NIT FROM EPR WHERE COMPANIA = $1", key);
  // No row can mean an unknown code or a failed query, and the two get different statuses.
  if (!rows->next()) {
    if (!rows->error().ok()) return {SignOnStatus::NoDatabase, "no se pudo leer la base de datos: " + rows->error().text};
    return badPlace("no existe la compañía " + asked);
  }
  place.companyName = rows->text(0);
  place.taxId = rows->text(1);
  return {SignOnStatus::Ok, {}};
}

SignOnOutcome resolveWarehouse(db::Connection& connection, const std::string& asked, Place& place) {
  std::vector<std::string> codes;
  std::string failure;
  const bool named = !asked.empty();
  const std::string sql = named ? "SELECT BODEGA FROM BDG WHERE COMPANIA = $1 AND BODEGA = $2"
                                : "SELECT BODEGA FROM BDG WHERE COMPANIA = $1 ORDER BY BODEGA";
  // Uses the resolved company, since the requested one may be empty; resolveCompany must therefore
  // have run first.
  std::vector<db::Value> params{place.company};
  if (named) params.emplace_back(asked);
  if (!readCodes(connection, sql, params, codes, failure)) return {SignOnStatus::NoDatabase, failure};
  if (named && codes.empty()) return badPlace(fmt::format("no existe la bodega {} de la compañía {}", asked, place.company));
  if (codes.empty()) return badPlace("la compañía " + place.company + " no tiene bodegas");
  if (codes.size() > 1) {
    return badPlace(fmt::format("indique la bodega con --warehouse: la compañía {} tiene varias ({})", place.company,
                                listed(codes)));
  }
  place.warehouse = codes.front();
  return {SignOnStatus::Ok, {}};
}

}  // namespace

std::string checkPeriod(const std::string& year, const std::string& month, Place& place) {
  const Date now = today();
  place.year = year.empty() ? fmt::format("{:04}", yearOf(now)) : year;
  if (place.year.size() != 4 || !allDigits(place.year)) return "el año debe tener cuatro cifras: " + year;
  const std::string given = month.empty() ? fmt::format("{:02}", monthOf(now)) : month;
  // The length test comes before stoi, which throws on a number too big for int. Text that is not
  // one or two digits becomes 0 and fails the range test: "3" ends as "03", while "007", "x" and
  // "13" are rejected.
  const int number = allDigits(given) && given.size() <= 2 ? std::stoi(given) : 0;
  if (number < 1 || number > 12) return "el mes debe ir de 01 a 12: " + month;
  place.month = fmt::format("{:02}", number);
  return {};
}

SignOnOutcome resolvePlace(db::Connection& connection, const SignOnRequest& request, Place& place) {
  if (const std::string problem = checkPeriod(request.year, request.month, place); !problem.empty()) {
    return badPlace(problem);
  }
  SignOnOutcome outcome = resolveCompany(connection, request.company, place);
  if (outcome.status == SignOnStatus::Ok) outcome = resolveWarehouse(connection, request.warehouse, place);
  return outcome;
}

}  // namespace velt1::host
