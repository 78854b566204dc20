/*
 * Settles a typed code: prepareKey sets the key, found reads its row, and on a miss pickCode runs
 * the lookup and takes the chosen code through takeChosen.
 */
#include "frame/coded_entry.h"

#include "platform/core/text.h"
#include "platform/ui/binding.h"
#include "platform/ui/window.h"

namespace velt1::frame {

Level enterCode(ui::WindowManager& window, const CodedEntry& coded) {
  const ui::Control* entry = window.window().control(coded.entry);
  const bool required = entry != nullptr && entry->state.required;
  // A missing control counts as empty and not required, so it never opens the lookup.
  const bool empty = entry == nullptr || clip(ui::plainText(entry->binding.get())).empty();
  coded.prepareKey();
  if (coded.found() || (empty && !required)) return Level::Benign;
  if (pickCode(window, coded)) return Level::Benign;
  window.window().select(coded.entry);
  return Level::Notify;
}

bool pickCode(ui::WindowManager& window, const CodedEntry& coded) {
  coded.prepareKey();
  if (window.Run(coded.lookup, ui::Request::Select) != ui::Response::Completed) return false;
  coded.takeChosen();
  return true;
}

}  // namespace velt1::frame
