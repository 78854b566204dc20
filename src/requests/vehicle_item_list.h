// The item list of the vehicle request browse: the items of the highlighted
// request but those wholly taken over (state "4"), each with its article,
// and on every reload the request's load (GLO:TONELAGE, the items not
// pending) and its requested total.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/text.h"
#include "platform/ui/browse_class.h"

namespace velt1::requests {

// State texts of an item: "POR DESPACHAR", "PENDIENTE", …; empty for others.
std::string itemStateText(std::string_view state);

struct ItemListLocals {
  Text<20> ESTADO;   // the state text of the row built last
  double TOTAL = 0;  // requested quantities of the listed items
  // The load walk could not be read: the load is unknown, so inserts are
  // refused until the next reload.
  bool loadUnknown = false;
};

class VehicleItemList : public ui::BrowseClass {
 public:
  VehicleItemList(ui::WindowManager& manager, ItemListLocals& loc);
  void SetQueueRecord(ui::BrowseRow& row) override;
  void ResetFromView() override;

 private:
  ItemListLocals& loc_;
};

// The load and requested total of request `cnspaf` as the list shows them:
// its items joined to their articles (of the user's company and warehouse)
// and summed by the engine; nullopt when the read failed.
struct RequestLoad {
  bool weighed = false;  // some item counts in the load
  double load = 0;
  double total = 0;
};
std::optional<RequestLoad> requestLoad(std::string_view cnspaf);

}  // namespace velt1::requests
