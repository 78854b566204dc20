// Declarations of the tables of users, rights, and control- and field-level
// security.
#include "components/qb40/table_declare.h"

namespace velt1::qb40 {

VELT1_DECLARE_TABLE(NUS, "", {
    {"NUSLLAVE", {"USUARIO"}, true},
})

VELT1_DECLARE_TABLE(NUD, "", {
    {"NUDLLAVE", {"TIPO", "SUJETO", "PROCESO"}, true},
})

VELT1_DECLARE_TABLE(NSP, "", {
    {"NSPLLAVE", {"APLICACION", "PROCESO"}, true},
})

VELT1_DECLARE_TABLE(NSC, "", {
    {"NSCLLAVE", {"APLICACION", "PROCESO", "CONTROL", "GRUPO"}, true},
})

VELT1_DECLARE_TABLE(NSL, "", {
    {"NSLLLAVE", {"ARCHIVO"}, true},
})

VELT1_DECLARE_TABLE(NSF, "", {
    {"NSFLLAVE", {"ARCHIVO", "CONTROL", "GRUPO"}, true},
})

}  // namespace velt1::qb40
