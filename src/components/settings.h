// The settings manager the components read their own settings from (the
// opener command, the documentation folder): the one the host handed to the
// library's start, as the data library received it, else one on
// "VELT1.INI", the library's own file.
#pragma once

namespace velt1::ui {
class INIClass;
}  // namespace velt1::ui

namespace velt1::components {

ui::INIClass& settings();

}  // namespace velt1::components
