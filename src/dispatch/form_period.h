// The working period a dispatch form sets for its own span: GLO:ANO and
// GLO:MES are saved when it sets them and put back when it closes.
#pragma once

#include <string>
#include <string_view>

#include "interfaces/qb40.h"

namespace velt1::dispatch {

class FormPeriod {
 public:
  FormPeriod() = default;
  FormPeriod(const FormPeriod&) = delete;
  FormPeriod& operator=(const FormPeriod&) = delete;
  ~FormPeriod() { restore(); }

  void set(std::string_view year, std::string_view month) {
    if (!saved_) {
      year_ = GLO::ANO.get().str();
      month_ = GLO::MES.get().str();
      saved_ = true;
    }
    GLO::ANO.set(Text<4>(year));
    GLO::MES.set(Text<2>(month));
  }
  // Puts back what set() found; nothing when it never ran.
  void restore() {
    if (!saved_) return;
    GLO::ANO.set(Text<4>(year_));
    GLO::MES.set(Text<2>(month_));
    saved_ = false;
  }

 private:
  bool saved_ = false;
  std::string year_;
  std::string month_;
};

}  // namespace velt1::dispatch
