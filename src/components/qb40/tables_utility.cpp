// Declarations of the utility library's own tables besides security.
#include "components/qb40/table_declare.h"

namespace velt1::qb40 {

VELT1_DECLARE_TABLE(NCP, "", {
    {"NCPLLAVE", {"USUARIO", "PROCESO", "FECHA"}, true},
})

}  // namespace velt1::qb40
