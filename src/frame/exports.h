// The procedures the library exports, by their exported names
// ("VELT1:BRWMVI"), for the host's lookup and `velt1 run`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velt1::frame {

using Procedure = void (*)();

// Registers a procedure under its exported name (kept in upper case).
void registerExport(std::string_view name, Procedure procedure);
// The procedure of an exported name (case-insensitive); null when none.
Procedure findExport(std::string_view name);
std::vector<std::string> exportedNames();

// Registers a procedure when the library loads:
//   const frame::Export kBrwMVI{"VELT1:BRWMVI", &BrwMVI};
struct Export {
  Export(std::string_view name, Procedure procedure) { registerExport(name, procedure); }
};

}  // namespace velt1::frame
