// Two small windows for the window run-time's tests: a plain window with
// entries, a check box, a drop list and buttons over locals, and a list
// window over a vector of items.
#pragma once

#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/control_def.h"
#include "platform/ui/memory_list_source.h"
#include "platform/ui/message.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::test::demo {

using Kind = ui::ControlKind;

// The prompts and entries with ?Datos as parent go with the group when it is hidden. The date lies
// outside it, so "?Ocultar" has to deal with it separately. In the drop list each label is
// followed by its stored value after "#": the initial "P" stands for Proveedor.
inline constexpr ui::ControlDef kDataControls[] = {
    {.kind = Kind::Group, .name = "?Datos", .text = "Datos"},
    {.kind = Kind::Prompt, .text = "Nombre :", .parent = "?Datos"},
    {.kind = Kind::Entry, .use = "LOC:NOMBRE", .picture = "@s20", .tip = "Nombre del cliente",
     .flags = ui::kRequired, .parent = "?Datos"},
    {.kind = Kind::Prompt, .text = "Cantidad :", .parent = "?Datos"},
    {.kind = Kind::Entry, .use = "LOC:CANTIDAD", .picture = "@n-10.2", .parent = "?Datos"},
    {.kind = Kind::Prompt, .text = "Fecha :"},
    {.kind = Kind::Entry, .use = "LOC:FECHA", .picture = "@d6"},
    {.kind = Kind::Spin, .use = "LOC:PERSONAS", .picture = "@n2", .low = 1, .high = 20},
    {.kind = Kind::Check, .text = "Activo", .use = "LOC:ACTIVO", .choices = "F|N"},
    {.kind = Kind::DropList, .text = "Buscar Por :", .use = "LOC:BUSCARPOR",
     .choices = "Documento|#D|Proveedor|#P"},
    {.kind = Kind::String, .use = "LOC:RESULTADO"},
    {.kind = Kind::Button, .name = "?Ocultar", .text = "&Ocultar"},
    {.kind = Kind::Button, .name = "?Copiar", .text = "&Copiar"},
    {.kind = Kind::Button, .name = "?Preguntar", .text = "&Preguntar"},
    {.kind = Kind::Button, .name = "?OK", .text = "&Aceptar", .flags = ui::kDefaultButton},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
};
inline constexpr ui::WindowDef kDataWindow{.title = "Datos de Prueba", .controls = kDataControls};

// What the plain window's procedure leaves behind for the test to check.
struct DataResult {
  std::string nombre;
  double cantidad = 0;
  Date fecha = 0;
  std::string activo;
  std::string buscarPor;
  ui::Response response = ui::Response::None;
};

// Writes a short trace of what it handled into the bound result text, where a test can read it
// from the window. The pointer to that text must be set before Run, because the handlers use it
// without a check.
class DataWindow : public ui::WindowManager {
 public:
  using WindowManager::WindowManager;
  using WindowManager::Run;

  Text<40>* resultado = nullptr;

  void SetAlerts() override {
    WindowManager::SetAlerts();
    // Without this alert the key would not arrive as an AlertKey event, and TakeWindowEvent would
    // have nothing to match.
    window().alert(ui::kAltF10);
  }

  Level TakeWindowEvent() override {
    // Both the event kind and the key are tested, since other alerted keys arrive as the same kind
    // of event.
    if (event().kind == ui::EventKind::AlertKey && keyCode() == ui::kAltF10) *resultado = "Alt+F10";
    return WindowManager::TakeWindowEvent();
  }

  Level TakeAccepted() override {
    if (fieldIs("?Ocultar")) {
      // Worked out from the present state, so the button toggles: the first press hides the group
      // and disables the date, the second shows and enables them again.
      const bool hide = !window().control("?Datos")->state.hidden;
      window().setHidden("?Datos", hide);
      window().setDisabled("?LOC:FECHA", hide);
    } else if (fieldIs("?Copiar")) {
      // Copies the value the control holds, not the local variable behind it.
      ui::setClipboard(window().control("?LOC:NOMBRE")->state.value);
    } else if (fieldIs("?Preguntar")) {
      // Lives to the end of this branch, so the wait cursor is still in force while the message is
      // open.
      ui::WaitCursor busy;
      const unsigned answer = ui::message("¿Guardar los datos?|Se escribirán en el archivo", "Confirmar",
                                          ui::Icon::Question, ui::kButtonYes | ui::kButtonNo | ui::kButtonCancel,
                                          ui::kButtonNo);
      *resultado = answer == ui::kButtonYes ? "Si" : answer == ui::kButtonNo ? "No" : "Cancelar";
    } else if (const ui::Control* c = window().control(field()); c != nullptr && c->takesValue()) {
      *resultado = "Aceptado " + c->name;
    }
    return WindowManager::TakeAccepted();
  }
};

// The plain window's procedure: locals, window, manager, run.
inline DataResult runDataWindow() {
  // The locals come before the window because the controls are bound to them directly; they must
  // exist for as long as the window does.
  Text<20> nombre = "Ana";
  double cantidad = 1234.5;
  Date fecha = makeDate(2024, 3, 15);
  std::int16_t personas = 2;
  Text<1> activo = "N";
  Text<1> buscarPor = "P";
  Text<40> resultado;
  ui::Window window(kDataWindow, ui::Bindings()
                                     .local("LOC:NOMBRE", nombre)
                                     .local("LOC:CANTIDAD", cantidad)
                                     .local("LOC:FECHA", fecha)
                                     .local("LOC:PERSONAS", personas)
                                     .local("LOC:ACTIVO", activo)
                                     .local("LOC:BUSCARPOR", buscarPor)
                                     .local("LOC:RESULTADO", resultado));
  DataWindow manager(window);
  manager.resultado = &resultado;
  DataResult result;
  result.response = manager.Run();
  // Copied after Run whatever the response is, so a test has to look at the response to tell
  // acceptance from cancelling.
  result.nombre = nombre.str();
  result.cantidad = cantidad;
  result.fecha = fecha;
  result.activo = activo.str();
  result.buscarPor = buscarPor.str();
  return result;
}

struct Item {
  std::string code;
  std::string description;
  double price = 0;
  double stock = 0;
};

// Builds predictable rows numbered from 1: item 7 is "A07" at 70.5 with a stock of -7, since each
// seventh stock is negative. One leading zero keeps the codes in text order up to A99. A count of
// 0 gives an empty list.
inline std::vector<Item> makeItems(int count) {
  std::vector<Item> items;
  for (int i = 1; i <= count; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    items.push_back({"A" + n, "Articulo " + n, 10.0 * i + 0.5, i % 7 == 0 ? -1.0 * i : 1.0 * i});
  }
  return items;
}

inline constexpr ui::CellColours kShortStock{ui::rgb(255, 0, 0), ui::rgb(255, 255, 0), ui::kNoColour,
                                             ui::kNoColour};

// The cells built in runItemWindow must come in this order. Neighbouring columns with the same
// group, here Precio and Existencia, share one heading.
inline constexpr ui::ListColumnDef kItemColumns[] = {
    {.header = "Codigo", .picture = "@s5"},
    {.header = "Descripcion", .picture = "@s20", .group = "Articulo"},
    {.header = "Precio", .picture = "@n10.2", .group = "Valores"},
    {.header = "Existencia", .picture = "@n-8", .group = "Valores"},
};

inline constexpr ui::ControlDef kItemControls[] = {
    {.kind = Kind::List, .name = "?List", .columns = kItemColumns, .rows = 10},
    {.kind = Kind::String, .use = "LOC:ELEGIDO"},
    {.kind = Kind::Button, .name = "?Select", .text = "&Seleccionar"},
    {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
};
inline constexpr ui::WindowDef kItemWindow{.title = "Lista de Articulos", .controls = kItemControls};

// Joins the list's position to the items: moving the selection shows the code in the window,
// accepting stores it as the answer. It keeps references only, so the items, the source and the
// chosen text must outlive it.
class ItemWindow : public ui::WindowManager {
 public:
  ItemWindow(ui::Window& window, const std::vector<Item>& items, ui::MemoryListSource& source, Text<5>& chosen)
      : WindowManager(window), items_(items), source_(source), chosen_(chosen) {}
  using WindowManager::Run;

  Level TakeNewSelection() override {
    if (fieldIs("?List")) window().setValue("?LOC:ELEGIDO", db::Value{current()});
    return WindowManager::TakeNewSelection();
  }

  Level TakeAccepted() override {
    // Accepting the list itself counts the same as pressing ?Select. ?Cancel is left to the base
    // class, and the chosen text then stays empty.
    if (fieldIs("?List") || fieldIs("?Select")) {
      chosen_ = current();
      close(ui::Response::Completed);
    }
    return WindowManager::TakeAccepted();
  }

 private:
  std::string current() const {
    const std::size_t at = source_.position();
    // The bound check also covers an empty list, where position 0 is already past the end and the
    // code is "".
    return at < items_.size() ? items_[at].code : std::string();
  }

  const std::vector<Item>& items_;
  ui::MemoryListSource& source_;
  Text<5>& chosen_;
};

// The list window's procedure; answers the chosen item's code ("" when
// cancelled).
inline std::string runItemWindow(const std::vector<Item>& items) {
  // Two texts, because one follows the selection on screen and the other is set only on
  // acceptance; returning the first would give a code even after cancelling.
  Text<5> elegido;
  Text<5> chosen;
  // Makes the cells of one row on request. The colours go on the stock cell alone, and only below
  // zero.
  ui::MemoryListSource source = ui::listOf(items, [](const Item& item) {
    ui::CellColours stock = item.stock < 0 ? kShortStock : ui::CellColours{};
    return std::vector<ui::ListCell>{
        {item.code}, {item.description}, {numberText(item.price)}, {numberText(item.stock), stock}};
  });
  ui::Window window(kItemWindow, ui::Bindings().local("LOC:ELEGIDO", elegido));
  window.setSource("?List", &source);
  ItemWindow manager(window, items, source, chosen);
  manager.Run();
  return chosen.str();
}

}  // namespace velt1::test::demo
