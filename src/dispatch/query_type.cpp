/*
 * Names a query type once from its text and derives from it the SQL condition, the request and
 * item tests and the title. The condition compares the stored totals as they are, while
 * requestPasses rounds them first, so a request can pass one and fail the other: 9.6 delivered of
 * 10 meets the Parciales condition but rounds to 10 of 10 and is dropped.
 */
#include "dispatch/query_type.h"

#include <cmath>

#include "platform/core/text.h"

namespace velt1::dispatch {

QueryType queryTypeOf(std::string_view value) {
  const std::string type = upper(clip(value));
  if (type == "GENERAL") return QueryType::General;
  if (type == "PENDIENTES") return QueryType::Pendientes;
  if (type == "REALIZADAS") return QueryType::Realizadas;
  if (type == "PARCIALES") return QueryType::Parciales;
  if (type == "SIN TRAMITE") return QueryType::SinTramite;
  return QueryType::Other;
}

std::string requestCondition(QueryType type) {
  switch (type) {
    case QueryType::Pendientes:
    // These two share the SQL condition, but itemPasses narrows only Pendientes; SinTramite keeps
    // every item there.
    case QueryType::SinTramite:
      return " AND Q_T_APROBADA = 0";
    case QueryType::Realizadas:
      return " AND Q_T_APROBADA >= Q_T_PEDIDA";
    case QueryType::Parciales:
      return " AND Q_T_PEDIDA - Q_T_APROBADA > 0";
    default:
      return {};
  }
}

bool requestPasses(QueryType type, double requested, double delivered) {
  const double asked = std::round(requested);
  const double given = std::round(delivered);
  if (type == QueryType::Realizadas) return given >= asked;
  if (type == QueryType::Parciales) return asked - given > 0;
  // Pendientes and SinTramite are not tested here, so only the SQL condition narrows them.
  return true;
}

bool itemPasses(QueryType type, double requested, double delivered) {
  switch (type) {
    case QueryType::Pendientes:
      // A partly delivered item counts as pending too: 5 of 10 passes here and under Parciales, 10
      // of 10 under neither.
      return delivered <= 0 || delivered != requested;
    case QueryType::Realizadas:
      return delivered > 0 && requested - delivered <= 0;
    case QueryType::Parciales:
      return delivered > 0 && requested - delivered != 0;
    default:
      return true;
  }
}

std::string queryTitle(QueryType type) {
  switch (type) {
    case QueryType::General:
      return "Consultar Despacho de Solicitudes Generales";
    case QueryType::Pendientes:
      return "Consultar Despacho de Solicitudes Pendientes";
    case QueryType::Realizadas:
      return "Consultar Despacho de Solicitudes Realizadas";
    case QueryType::Parciales:
      return "Consultar Despacho de Solicitudes Parciales";
    default:
      return "Despacho de Solicitudes";
  }
}

}  // namespace velt1::dispatch
