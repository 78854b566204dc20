// The status text of an exit-request header form, by the request it was
// opened for; both header forms (plain and vehicle) show the same texts.
#pragma once

#include <string_view>

#include "platform/ui/request.h"

namespace velt1::requests {

inline std::string_view headerStatusText(ui::Request request) {
  switch (request) {
    case ui::Request::View: return "View Record";
    case ui::Request::Insert: return "Adicionando Solicitud de Salida";
    case ui::Request::Change: return "Cambiando Registro de Solicitud";
    default: return "";
  }
}

}  // namespace velt1::requests
