// The calendar: a date picker over the days of one month at a time.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/nuv40_calendar.h"
#include "platform/core/date_time.h"
#include "platform/ui/binding.h"
#include "platform/ui/control_def.h"
#include "platform/ui/memory_list_source.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::nuv40 {
namespace {

using Kind = ui::ControlKind;

// Indexed by month minus one: month 1 reads entry 0, Enero, and month 12 reads entry 11,
// Diciembre.
constexpr std::array<std::string_view, 12> kMonths = {"Enero",  "Febrero", "Marzo",     "Abril",
                                                      "Mayo",   "Junio",   "Julio",     "Agosto",
                                                      "Septiembre", "Octubre", "Noviembre", "Diciembre"};
// Indexed directly by what weekdayOf returns, so the order matters: 0 reads Domingo and 6 reads
// Sabado.
constexpr std::array<std::string_view, 7> kWeekdays = {"Domingo", "Lunes",   "Martes", "Miercoles",
                                                       "Jueves",  "Viernes", "Sabado"};

constexpr ui::ListColumnDef kDayColumns[] = {{.header = "Dia", .picture = "@s2"},
                                             {.header = "Semana", .picture = "@s10"}};
// The date entry has no name of its own and is addressed as "?" plus its use variable. Renaming
// LOC:FECHA therefore also means changing the binding in O_CALENDAR and the test in TakeAccepted.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Button, .name = "?Anterior", .text = "<", .tip = "Mes anterior"},
    {.kind = Kind::String, .name = "?MesAno"},
    {.kind = Kind::Button, .name = "?Siguiente", .text = ">", .tip = "Mes siguiente"},
    {.kind = Kind::Prompt, .text = "Fecha :"},
    {.kind = Kind::Entry, .use = "LOC:FECHA", .picture = "@d6"},
    // A whole month on one page, so row n is day n.
    {.kind = Kind::List, .name = "?Dias", .columns = kDayColumns, .rows = 31},
    {.kind = Kind::Button, .name = "?OK", .text = "&Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
};
constexpr ui::WindowDef kWindow{.title = "Calendario", .controls = kControls};

// Keeps three things in step: the bound date, the year, month and day on display, and the
// highlighted row. Handlers change shown_ first and then call show(), which derives the other two
// from it.
class CalendarWindow : public ui::WindowManager {
 public:
  // Both list callbacks read shown_ at the moment they are called, so a change of month needs no
  // new list source. They capture this, so the object has to stay where it was built.
  CalendarWindow(ui::Window& window, Date& fecha)
      : WindowManager(window),
        fecha_(fecha),
        days_([this] { return static_cast<std::size_t>(daysInMonth(shown_.year, shown_.month)); },
              [this](std::size_t row) { return cellsOf(row); }) {
    shown_ = splitDate(fecha_);
    window.setSource("?Dias", &days_);
  }

  // The base class initializes first; show() then fills the caption and highlights the starting
  // day.
  Level Init() override {
    const Level level = WindowManager::Init();
    show();
    return level;
  }

  Level TakeAccepted() override {
    if (fieldIs("?Anterior")) {
      moveMonth(-1);
    } else if (fieldIs("?Siguiente")) {
      moveMonth(1);
    } else if (fieldIs("?LOC:FECHA")) {
      // A typed date moves the calendar to it; a cleared entry keeps the day.
      if (fecha_ != 0) shown_ = splitDate(fecha_);
      // Runs for a cleared entry too: fecha_ is 0 then, and show() writes the day still held in
      // shown_ back into it.
      show();
    } else if (fieldIs("?Dias")) {
      // Accepting a row of the list finishes the window directly, without going through the base
      // class's TakeAccepted.
      return TakeCompleted();
    }
    return WindowManager::TakeAccepted();
  }

  Level TakeNewSelection() override {
    if (fieldIs("?Dias") && days_.position() != std::string::npos) {
      // Positions count from 0 and days from 1, so position 4 is day 5. The npos test above keeps
      // a list without a selection from changing the day.
      shown_.day = static_cast<int>(days_.position()) + 1;
      show();
    }
    return WindowManager::TakeNewSelection();
  }

 private:
  // Gives the cells in the order of kDayColumns: the day number, then the weekday name.
  std::vector<ui::ListCell> cellsOf(std::size_t row) const {
    const Date date = makeDate(shown_.year, shown_.month, static_cast<int>(row) + 1);
    return {{std::to_string(row + 1)}, {std::string(kWeekdays[static_cast<std::size_t>(weekdayOf(date))])}};
  }

  // Another month keeps the day, or the month's last day when it is shorter;
  // nothing moves past the first or the last month of the calendar.
  void moveMonth(int by) {
    int year = shown_.year;
    // One correction by 12 is enough because by is -1 or 1. From December 2023, moving by 1 gives
    // month 13, which becomes month 1 of 2024.
    int month = shown_.month + by;
    if (month < 1) {
      month += 12;
      --year;
    } else if (month > 12) {
      month -= 12;
      ++year;
    }
    // makeDate answers 0 for a month it cannot represent. Leaving before shown_ is assigned keeps
    // the display on the last good month.
    if (makeDate(year, month, 1) == 0) return;
    // From 31 January the day becomes 28 or 29 in February. A further step to March keeps that
    // shorter day, as the 31 is not remembered.
    shown_ = {year, month, std::min(shown_.day, daysInMonth(year, month))};
    show();
  }

  void show() {
    fecha_ = makeDate(shown_.year, shown_.month, shown_.day);
    window().setText("?MesAno", std::string(kMonths[static_cast<std::size_t>(shown_.month - 1)]) + " " +
                                    std::to_string(shown_.year));
    days_.setPosition(static_cast<std::size_t>(shown_.day - 1));
    window().display();
  }

  // The same variable that the LOC:FECHA entry is bound to, so typed dates arrive here and what
  // show() writes appears in the entry.
  Date& fecha_;
  YearMonthDay shown_;
  ui::MemoryListSource days_;
};

}  // namespace

std::int32_t O_CALENDAR(std::int32_t date) {
  // A date that splits into year 0, such as an empty one, opens the calendar on today.
  Date fecha = splitDate(date).year != 0 ? date : today();
  ui::Window window(kWindow, ui::Bindings().local("LOC:FECHA", fecha));
  CalendarWindow calendar(window, fecha);
  // Any ending other than Completed returns the argument untouched, even though show() has been
  // changing fecha meanwhile.
  return calendar.Run() == ui::Response::Completed ? fecha : date;
}

}  // namespace velt1::nuv40
