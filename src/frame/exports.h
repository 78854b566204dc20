// The procedures the library exports, by their exported names
// ("VELT1:BRWMVI"), for the host's lookup and `velt1 run`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/procedure_name.h"

namespace velt1::frame {

using Procedure = void (*)();

// What a host's menu shows of an exported procedure.
struct ExportInfo {
  std::string name;       // "VELT1:BRWMVI"
  std::string title;      // "Movimientos de Inventario"; empty when none was given
  std::string subsystem;  // the menu it belongs in ("Movimientos")
  std::string table;      // the table an update form updates ("MVI"); empty for the rest
  std::string display;    // "Velt1:BrwMVI", the name its rights are kept under; empty when not known
};

// Registers a procedure under its exported name (kept in upper case), with
// the Spanish title and subsystem a host's menu shows and, for an update
// form, the prefix of the table it updates.
void registerExport(std::string_view name, Procedure procedure, std::string_view title = {},
                    std::string_view subsystem = {}, std::string_view table = {}, std::string_view display = {});
// The procedure of an exported name (case-insensitive); null when none.
Procedure findExport(std::string_view name);
std::vector<std::string> exportedNames();
// Every exported procedure in name order.
std::vector<ExportInfo> exportedProcedures();
// What is known of one exported procedure; nullopt when none has the name.
std::optional<ExportInfo> exportInfo(std::string_view name);
// The display name of the procedure named by its exported name
// ("VELT1:EXISTART"), its display name or its label ("ExistART"), in any
// case; empty when no exported procedure has that name.
std::string displayNameOf(std::string_view name);

// Registers a procedure when the library loads:
//   const frame::Export kBrwMVI{frame::ProcedureName("BrwMVI"), &BrwMVI, "Movimientos de Inventario", "Movimientos"};
struct Export {
  Export(std::string_view name, Procedure procedure, std::string_view title = {}, std::string_view subsystem = {},
         std::string_view table = {}) {
    registerExport(name, procedure, title, subsystem, table);
  }
  Export(const ProcedureName& name, Procedure procedure, std::string_view title = {},
         std::string_view subsystem = {}, std::string_view table = {}) {
    registerExport(name.exported, procedure, title, subsystem, table, name.display);
  }
};

}  // namespace velt1::frame
