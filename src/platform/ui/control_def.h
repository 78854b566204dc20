// Windows as data. A procedure writes its window once, as a table of control
// rows, and builds it in one call (window.h). A row names the control as the
// procedure refers to it ("?Insert:3", "?MVI:TRANS"), says what it is, what
// it shows and which variable it holds ("use": "MVI:TRANS" is column TRANS of
// the MVI record buffer, "LOC:BUSCAR" a local the procedure binds by name).
//
//   constexpr ui::ControlDef kControls[] = {
//       {.kind = Kind::Prompt, .text = "Transaccion :"},
//       {.kind = Kind::Entry, .use = "MVI:TRANS", .picture = "@s2", .tip = "TRANSACION",
//        .flags = ui::kRequired},
//       {.kind = Kind::Button, .name = "?OK", .text = "&Aceptar", .flags = ui::kDefaultButton},
//   };
//   constexpr ui::WindowDef kWindow{.title = "Registro", .controls = kControls};
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/ui/list_page.h"

namespace velt1::ui {

enum class ControlKind : std::uint8_t {
  Prompt,    // the label of an entry
  Entry,     // one line of typed text, read through its picture
  Text,      // several lines of typed text
  Spin,      // a number or time stepped between low and high
  Check,     // a box ticked or not; its variable takes the first or second of `choices`
  Option,    // an option group: one of `choices` as radio buttons
  DropList,  // one of `choices`, chosen from a list
  Combo,     // an entry that also offers `choices`
  Button,
  List,      // rows from a ListSource, in `columns`
  Sheet,     // holds tabs
  Tab,       // a page of a sheet; its controls name it as parent
  Group,     // a frame around controls
  Image,     // `text` is the picture file
  Progress,  // a bar from low to high (0 to 100 when both are 0)
  String,    // text shown, or a variable shown through its picture
};

// Flags of a control row, combinable.
enum ControlFlag : unsigned {
  kRequired = 1,       // the completion of a form refuses it empty
  kHidden = 2,         // hidden when the window opens
  kDisabled = 4,
  kReadOnly = 8,
  kDefaultButton = 16, // the button Enter presses
  kSkip = 32,          // not reached by the tab key
};

struct ListColumnDef {
  std::string_view header{};
  std::string_view picture{};
  std::string_view group{};  // header over a run of adjacent columns with the same group
  int width = 0;             // characters; 0 lets the front end choose
  int units = 0;             // width in dialogue units (a quarter of the average character), when the design gives it
  bool right = false;        // data right-aligned whatever the picture (numbers always are)
};

struct ControlDef {
  ControlKind kind = ControlKind::String;
  std::string_view name{};     // empty: "?" followed by `use`
  std::string_view text{};     // caption: prompt, button, check box, tab, group, string
  std::string_view use{};      // variable the control holds
  std::string_view picture{};  // display picture of the value
  std::string_view tip{};
  unsigned flags = 0;
  // Drop lists, combos and option groups: "Text|Text|…", where an item
  // "#Value" right after a text is the value that text stands for
  // ("Documento|#D|Proveedor|#P"). Check boxes: "ticked|cleared" values
  // ("F|N"); "1|0" when empty.
  std::string_view choices{};
  std::string_view parent{};   // name of the sheet, tab or group that holds it
  std::span<const ListColumnDef> columns{};
  int rows = 0;                // lists: rows on the visible page (10 when 0)
  double low = 0;              // spin and progress range
  double high = 0;
  Colour colour = kNoColour;   // text colour
  Colour background = kNoColour;
  std::string_view icon{};     // buttons: the icon file shown beside the caption, when the front end finds it
};

struct WindowDef {
  std::string_view title{};
  std::span<const ControlDef> controls{};
  std::string_view status{};   // the status line's text when the window opens
};

}  // namespace velt1::ui
