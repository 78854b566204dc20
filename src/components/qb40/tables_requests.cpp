// Declarations of the tables of price lists, quotations and exit requests:
// request headers and items, vehicle load rows, warehouse request
// parameters, employees, currencies, payment forms and additional data.
#include "components/qb40/table_declare.h"

namespace velt1::qb40 {

// CNSPAF is unique, so two requests composed in the same hundredth (or cut
// to the same 40 characters) cannot both be stored. PAFLLAVE4 finds the
// few requests of a state and distributor among many (the pending-item
// list).
VELT1_DECLARE_TABLE(PAF, "", {
    {"PAFLLAVE0", {"CNSPAF"}, true},
    {"PAFLLAVE", {"COMPANIA", "BODEGA", "PEDIDO"}},
    {"PAFLLAVE2", {"COMPANIA", "BODEGA", "F_PEDIDO"}},
    // The quota check's walk of one recipient's requests in a span of days.
    {"PAFLLAVE3", {"COMPANIA", "BODEGA", "COD_ENTREGA", "F_PEDIDO"}},
    {"PAFLLAVE4", {"COMPANIA", "IDCONTRATANTE", "TRAMITE"}},
})

// One item number per request.
VELT1_DECLARE_TABLE(PAFD, "", {
    {"PAFDLLAVE0", {"CNSPAF", "ITEM_P"}, true},
    {"PAFDLLAVE", {"CNSPAF", "ARTICULO", "ITEM_P"}},
})

VELT1_DECLARE_TABLE(PAFM, "", {
    {"PAFMLLAVE", {"CNSPAF", "ITEM_P"}, true},
})

VELT1_DECLARE_TABLE(VSS, "", {
    {"VSSLLAVE", {"BODEGA"}, true},
})

VELT1_DECLARE_TABLE(FUN, "", {
    {"FUNLLAVE", {"IDFUNCIONARIO"}, true},
})

VELT1_DECLARE_TABLE(MND, "", {
    {"MNDLLAVE", {"MONEDA"}, true},
})

VELT1_DECLARE_TABLE(FPF, "", {
    {"FPFLLAVE", {"FORMAPAGO"}, true},
    {"FPFLLAVE1", {"DESCRIPCION"}},
})

VELT1_DECLARE_TABLE(WAD, "", {
    {"WADLLAVE", {"GRUPO", "CODIGO"}, true},
})

VELT1_DECLARE_TABLE(PLT, "", {
    {"PLTLLAVE", {"GRUPO"}, true},
})

// A quotation is found by its key CNSCTZ, which its items carry.
VELT1_DECLARE_TABLE(CTZ, "", {
    {"CTZLLAVE0", {"CNSCTZ"}, true},
    {"CTZLLAVE", {"COMPANIA", "BODEGA", "NRO_CTZ"}},
    {"CTZLLAVE1", {"COMPANIA", "COMPRADOR"}},
    {"CTZLLAVE4", {"COMPANIA", "IDTERCERO"}},
    {"CTZLLAVE2", {"COMPANIA", "NRO_CTZ"}},
})

VELT1_DECLARE_TABLE(CTZI, "", {
    {"CTZILLAVE", {"CNSCTZ", "ITEM_CTZ"}, true},
})

}  // namespace velt1::qb40
