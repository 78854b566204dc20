#include "requests/O_VERCUPO.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "frame/sql_conventions.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/ui/message.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_manager.h"
#include "requests/request_globals.h"

namespace velt1::requests {
namespace {

constexpr int kYieldEvery = 100;

// A day as the eight digits both engines compare with a date column.
std::string dayText(Date day) {
  return fmt::format("{:04}{:02}{:02}", yearOf(day), monthOf(day), dayOf(day));
}

// A number written in decimal as an exact digits-and-scale pair; nullopt
// for text that is not such a number (an exponent form, say).
struct Decimal {
  long long digits = 0;
  int scale = 0;
};
// Without its leading and trailing blanks, as trim() cuts them, uncopied.
std::string_view blanksCut(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<Decimal> readDecimal(std::string_view text) {
  const std::string_view t = blanksCut(text);
  Decimal d;
  bool negative = false, point = false, any = false;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9' && d.digits < 100'000'000'000'000'000LL) {
      d.digits = d.digits * 10 + (c - '0');
      if (point) ++d.scale;
      any = true;
    } else {
      return std::nullopt;
    }
  }
  if (!any) return t.empty() ? std::optional<Decimal>(Decimal{}) : std::nullopt;
  if (negative) d.digits = -d.digits;
  return d;
}

// The product of a quantity and a price as they came from the server.
double product(std::string_view quantity, std::string_view price) {
  const std::optional<Decimal> q = readDecimal(quantity), p = readDecimal(price);
  if (!q || !p) {
    return std::strtod(std::string(quantity).c_str(), nullptr) * std::strtod(std::string(price).c_str(), nullptr);
  }
  long long digits = 0;
  const int scale = q->scale + p->scale;
  if (scale > 18 || __builtin_mul_overflow(q->digits, p->digits, &digits)) {
    return std::strtod(std::string(quantity).c_str(), nullptr) * std::strtod(std::string(price).c_str(), nullptr);
  }
  long long unit = 1;
  for (int i = 0; i < scale; ++i) unit *= 10;
  return static_cast<double>(digits / unit) + static_cast<double>(digits % unit) / static_cast<double>(unit);
}

// Only the February of the request's own year moves the start: by the days
// that month lacks of 30.
Date februaryAdjusted(Date start, Date end) {
  const Date lastFebruary = makeDate(yearOf(end), 3, 1) - 1;
  if (start <= lastFebruary && lastFebruary <= end) return start + (30 - dayOf(lastFebruary));
  return start;
}

// A start inside an inventory period moves to the day after the period,
// skipping a 31st; nullopt when the statement failed (already reported).
std::optional<Date> periodAdjusted(Date start) {
  qb40::Managers& access = qb40::managers();
  const std::string day = drom::FNSQLFMT(dayText(start));
  const std::string statement = " SELECT * FROM CAI  WHERE  CAI.COMPANIA = " + drom::FNSQLFMT(clip(GLO::CIAUSR.get().str())) +
                                " AND " + " CAI.BODEGA = " + drom::FNSQLFMT(clip(GLO::BODEGA.get().str())) + " AND " +
                                day + " >= CAI.F_INI  " + " AND " + day + " <= CAI.F_FIN ";
  if (!frame::runStatement(access.CAI, statement)) return std::nullopt;
  Date periodEnd = 0;
  while (access.CAI.next() == Level::Benign) periodEnd = qb40::buffers().CAI.F_FIN;
  if (periodEnd <= 0) return start;
  Date next = periodEnd + 1;
  if (dayOf(next) == 31) ++next;
  return next;
}

// The value of every item of the recipient's requests in the window;
// nullopt when the statement failed (already reported).
std::optional<double> usedValue(std::string_view recipient, Date start, Date end, ui::WindowManager* window) {
  db::TableManager& dummy = qb40::managers().WDUM;
  const std::string statement =
      " SELECT PAFD.Q_P_SOLICITA,PAFD.PRECIO FROM PAFD,PAF  WHERE  PAFD.CNSPAF = PAF.CNSPAF AND  PAF.COMPANIA = " +
      drom::FNSQLFMT(clip(GLO::CIAUSR.get().str())) + " AND " + " PAF.BODEGA = " +
      drom::FNSQLFMT(clip(GLO::BODEGA.get().str())) + " AND " + " PAF.COD_ENTREGA = " + drom::FNSQLFMT(recipient) +
      " AND " + " PAF.F_PEDIDO  >= " + drom::FNSQLFMT(dayText(start)) + " AND " + " PAF.F_PEDIDO <= " +
      drom::FNSQLFMT(dayText(end));
  if (!frame::runStatement(dummy, statement)) return std::nullopt;
  const qb40::WDUMRecord& row = qb40::buffers().WDUM;
  double used = 0;
  int counter = 0;
  while (dummy.next() == Level::Benign) {
    used += product(row.C1.str(), row.C2.str());
    if (++counter == kYieldEvery) {
      counter = 0;
      if (window != nullptr) window->Yield();
    }
  }
  return used;
}

}  // namespace

double O_VERCUPO(std::string_view recipient, std::uint8_t messageSwitch, ui::WindowManager* window) {
  GLO::VLRUTILIZADO = 0;
  const qb40::PAFRecord& request = qb40::buffers().PAF;
  const std::string key = clip(request.COD_ENTREGA.str());
  if (key.empty()) return 0;
  PAF::VLRCUPO = std::atof(drom::LEERVGSD("Tercero", "Paf:VlrCupo", key, "Valor del Cupo Para despachos",
                                          "Numerica", "0", 0).c_str());
  PAF::PERIODICIDAD = std::atof(drom::LEERVGSD("Tercero", "Paf:Periodicidad", key,
                                               "Periodicidad del Cupo Para despachos", "Numerica", "0", 0).c_str());
  const double quota = PAF::VLRCUPO, period = PAF::PERIODICIDAD;
  if (!(period > 0 && quota > 0)) return 0;
  ui::WaitCursor busy;
  const Date end = request.F_PEDIDO;
  Date start = static_cast<Date>(std::floor(end - period));
  start = februaryAdjusted(start, end);
  const std::optional<Date> adjusted = periodAdjusted(start);
  if (!adjusted) return 0;
  const std::optional<double> used = usedValue(clip(recipient), *adjusted, end, window);
  if (!used) return 0;
  GLO::VLRUTILIZADO = *used;
  const double result = quota - *used;
  if (result < 0 && messageSwitch == 1) {
    ui::message("Valor Utilizado Excede el Cupo " + numberText(quota) + " Atencion Valor Autorizado " +
                numberText(*used));
  }
  return result;
}

}  // namespace velt1::requests

extern "C" double O_VERCUPO(const char* recipient, unsigned char messageSwitch) {
  return velt1::requests::O_VERCUPO(recipient == nullptr ? std::string_view() : std::string_view(recipient),
                                    messageSwitch);
}
