// A list of requests (PAF) whose rows carry each request's balance: the
// quantity requested less the quantity approved.
#pragma once

#include <string_view>

#include "platform/ui/browse_class.h"

namespace velt1::requests {

class BalanceRequestList : public ui::BrowseClass {
 public:
  // `balance` is the window variable the list's balance column shows.
  BalanceRequestList(ui::WindowManager& manager, std::string_view list, double& balance);
  void SetQueueRecord(ui::BrowseRow& row) override;

 private:
  double& balance_;
};

}  // namespace velt1::requests
