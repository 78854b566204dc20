// A coded entry of a window (a transaction type, a third party, an item, a
// unit, a period): looked up by its key when it is left; when no row is
// found its lookup opens through the numbered run with the select request;
// a completed lookup puts the chosen code in the entry, a cancelled one puts
// the focus back on the entry and keeps the typed value.
#pragma once

#include <functional>
#include <string_view>

#include "platform/core/level.h"
#include "platform/ui/window_manager.h"

namespace velt1::frame {

struct CodedEntry {
  std::string_view entry;      // the entry's control name
  unsigned short lookup = 0;   // its lookup's number in the numbered run
  std::function<void()> prepareKey;  // the lookup table's key, from the record
  std::function<bool()> found;       // reads the row of that key
  std::function<void()> takeChosen;  // the chosen row's code into the record
};

// The entry was left. An empty entry that is not required reads its key
// (so texts beside it follow) and answers Benign; a code found answers
// Benign; otherwise the lookup opens: Benign when it completed, Notify
// (focus back on the entry) when it was cancelled.
Level enterCode(ui::WindowManager& window, const CodedEntry& coded);

// The lookup button: the lookup on the prepared key; true when a row was
// chosen, its code then taken.
bool pickCode(ui::WindowManager& window, const CodedEntry& coded);

}  // namespace velt1::frame
