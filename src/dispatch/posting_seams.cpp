/*
 * Lets the posting and voucher printing routines be replaced at run time. Each entry point copies
 * its replacement out under one shared mutex and calls the copy, or the built-in routine when the
 * slot is empty. The setters move a new value in under the same mutex, so a call already running
 * keeps the copy it took.
 */
#include <mutex>
#include <utility>

#include "dispatch/FNMOVPAF.h"
#include "dispatch/RptPAF.h"
#include "dispatch/return_vouchers.h"
#include "dispatch/voucher_choice.h"

namespace velt1::dispatch {

namespace {

std::mutex& seamMutex() {
  static std::mutex mutex;
  return mutex;
}

Poster& poster() {
  static Poster value;
  return value;
}

VoucherPrinters& printers() {
  static VoucherPrinters value;
  return value;
}

}  // namespace

PostingResult postRequest(RequestPostingGroup& group) {
  Poster stand_in;
  {
    std::lock_guard lock(seamMutex());
    stand_in = poster();
  }
  return stand_in ? stand_in(group) : FNMOVPAF(group);
}

void setPoster(Poster value) {
  std::lock_guard lock(seamMutex());
  poster() = std::move(value);
}

void setVoucherPrinters(VoucherPrinters value) {
  std::lock_guard lock(seamMutex());
  printers() = std::move(value);
}

void printDispatchVoucher(QPAFD& items, std::uint8_t type) {
  std::function<void(QPAFD&, std::uint8_t)> stand_in;
  {
    std::lock_guard lock(seamMutex());
    stand_in = printers().dispatch;
  }
  if (stand_in) {
    stand_in(items, type);
  } else {
    RptPAF(items, type);
  }
}

void printReturnVoucher(QPAFD& items, std::uint8_t type) {
  std::function<void(QPAFD&, std::uint8_t)> stand_in;
  {
    std::lock_guard lock(seamMutex());
    stand_in = printers().ret;
  }
  if (stand_in) {
    stand_in(items, type);
  } else {
    RptPAFDevolucion(items, type);
  }
}

void printHalfPageVoucher() {
  std::function<void()> stand_in;
  {
    std::lock_guard lock(seamMutex());
    stand_in = printers().halfPage;
  }
  if (stand_in) {
    stand_in();
  } else {
    RptPAFMP();
  }
}

}  // namespace velt1::dispatch
