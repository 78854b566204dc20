// The returns tests' starting point, on the vehicle dispatch's: the
// warehouse's request parameters with the return transaction "01", physical
// count rows on demand, and a stand-in poster that keeps the groups it is
// given.
#pragma once

#include <fmt/format.h>

#include <string>
#include <vector>

#include "dispatch/FNMOVPAF.h"
#include "dispatch/vehicle_fixture.h"

namespace velt1::test {

class ReturnTest : public VehicleDispatchTest {
 protected:
  void SetUp() override {
    VehicleDispatchTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO VSS (BODEGA, TRANSDEVOLUCION, AVISOREPOSICION, OTRASBODEGAS) VALUES ('01', '01', '0', '0')");
  }
  void TearDown() override {
    dispatch::setPoster({});
    VehicleDispatchTest::TearDown();
  }

  // A physical count row of the warehouse in the period ("202505").
  void count(const std::string& period, const std::string& warehouse = "01") {
    exec(fmt::format("INSERT INTO MVF (CNSMVF, COMPANIA, BODEGA, ANO, MES, CNS, ARTICULO) VALUES ('{}{}', 'EMP1', "
                     "'{}', '{}', '{}', 1, 'A')",
                     warehouse, period, warehouse, period.substr(0, 4), period.substr(4)));
  }

  // Postings go to the stand-in, which keeps their groups.
  void standInPoster() {
    dispatch::setPoster([this](dispatch::RequestPostingGroup& group) {
      groups_.push_back(group);
      return dispatch::PostingResult::Posted;
    });
  }

  std::vector<dispatch::RequestPostingGroup> groups_;
};

}  // namespace velt1::test
