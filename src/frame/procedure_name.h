// The names of a screen procedure, from its label ("BrwMVI"):
// - display name "Velt1:BrwMVI": given to the error manager, stored in
//   NUV:PROCESO, passed to the rights check, to control-level security and
//   to the documentation call;
// - exported name "VELT1:BRWMVI", under which the host finds it;
// - documentation file name "Velt1_BrwMVI": the display name with every ":"
//   turned into "_".
#pragma once

#include <string>
#include <string_view>

namespace velt1::frame {

struct ProcedureName {
  explicit ProcedureName(std::string_view label);

  std::string label;
  std::string display;
  std::string exported;
  std::string documentation;
};

}  // namespace velt1::frame
