// Declarations of the transaction, balance, period and physical-count tables
// and of the transaction and classifier types they refer to.
#include "components/qb40/table_declare.h"

namespace velt1::qb40 {

// MVILLAVE1 and MVMLLAVE5 lead with the columns of the CAI relation, so a
// period's headers and lines are a range of them.
VELT1_DECLARE_TABLE(MVI, "CNSMVI", {
    {"MVILLAVE", {"COMPANIA", "BODEGA", "CNSMVI"}, true},
    {"MVILLAVE1", {"COMPANIA", "BODEGA", "ANO", "MES", "TRANS"}},
    {"MVILLAVE0", {"COMPANIA", "BODEGA", "ANO", "MES", "CNSMVI"}},
})

// MVMLLAVE6 ranges the lines of one header (the MVI relation) by item;
// MVMLLAVE5 and MVMLLAVEART end in the time order of an item's lines (date,
// clock, transaction, number); MVMLLAVEART ranges one item across periods
// (the consumption sums). MVMLLAVECMB holds the lines of one balance
// combination in period order: every balance recomputation walks it.
VELT1_DECLARE_TABLE(MVM, "CNSMVM", {
    {"MVMLLAVE", {"COMPANIA", "BODEGA", "CNSMVI", "CNSMVM"}, true},
    {"MVMLLAVE6", {"COMPANIA", "BODEGA", "CNSMVI", "ARTICULO"}},
    {"MVMLLAVE5", {"COMPANIA", "BODEGA", "ANO", "MES", "ARTICULO", "F_TRANS", "CRONOLOGIA", "TRANS"}},
    {"MVMLLAVE1", {"COMPANIA", "TRANS", "BODEGA", "ANO", "MES"}},
    {"MVMLLAVE0", {"COMPANIA", "BODEGA", "ANO", "MES", "CNSMVI"}},
    {"MVMLLAVEART", {"COMPANIA", "BODEGA", "ARTICULO", "ANO", "MES", "F_TRANS", "CRONOLOGIA", "TRANS"}},
    {"MVMLLAVECMB",
     {"COMPANIA", "BODEGA", "ARTICULO", "SUCURSAL", "AREA", "SECCION", "UBICACION", "DPTO", "CCOSTO", "GRUPO",
      "SUBGRUPO", "LOTENROINTERNO", "ANO", "MES"}},
})

// SAILLAVE is the balance combination (one row per company, warehouse,
// period, item, the eight classifiers and the batch). SAILLAVE2 leads with the
// item so that a list ranged on the item alone orders by warehouse.
// SAILLAVECMB is SAILLAVE with the period last: the rows of one combination
// in period order, for the earlier balance and the recomputation.
VELT1_DECLARE_TABLE(SAI, "CNSSAI", {
    {"SAILLAVE",
     {"COMPANIA", "BODEGA", "ANO", "MES", "ARTICULO", "SUC_CIA", "AREA", "SECCION", "UBICACION", "DPTO",
      "CCOSTO", "GRUPO", "SUBGRUPO", "LOTENROINTERNO"},
     true},
    {"SAILLAVE1", {"COMPANIA", "BODEGA", "ARTICULO", "ANO", "MES"}},
    {"SAILLAVE2", {"ARTICULO", "BODEGA", "COMPANIA", "ANO", "MES"}},
    {"SAILLAVE0", {"COMPANIA", "BODEGA", "ANO", "MES", "ARTICULO"}},
    {"SAILLAVECMB",
     {"COMPANIA", "BODEGA", "ARTICULO", "SUC_CIA", "AREA", "SECCION", "UBICACION", "DPTO", "CCOSTO", "GRUPO",
      "SUBGRUPO", "LOTENROINTERNO", "ANO", "MES"}},
})

// One batch balance per company, warehouse, item, batch and period.
VELT1_DECLARE_TABLE(SAIL, "", {
    {"SAILLLAVE", {"COMPANIA", "BODEGA", "ARTICULO", "LOTENROINTERNO", "ANO", "MES"}, true},
})

VELT1_DECLARE_TABLE(TRA, "", {
    {"TRALLAVE", {"COMPANIA", "TRANS"}, true},
})

VELT1_DECLARE_TABLE(TRC, "", {
    {"TRCLLAVE", {"COMPANIA", "INDICE"}, true},
})

// Not named by the procedures, which read TRR by SQL on company and transaction.
VELT1_DECLARE_TABLE(TRR, "", {
    {"TRRLLAVE", {"COMPANIA", "TRANS", "BODEGA", "INDICE"}, true},
})

VELT1_DECLARE_TABLE(TRCP, "", {
    {"TRCPLLAVE", {"COMPANIA", "INDICE"}, true},
})

VELT1_DECLARE_TABLE(CAI, "", {
    {"CAILLAVE", {"COMPANIA", "BODEGA", "ANO", "MES"}, true},
})

// MVFPLLAVE0 is unique: two definitions begun at once with the same number
// cannot both be saved.
VELT1_DECLARE_TABLE(MVFP, "", {
    {"MVFPLLAVE0", {"CNSMVFP"}, true},
})

// MVFLLAVE also serves the period lock, which reads MVF by company, warehouse,
// year and month.
VELT1_DECLARE_TABLE(MVF, "", {
    {"MVFLLAVE0", {"CNSMVFP", "CNSMVF"}, true},
    {"MVFLLAVE", {"COMPANIA", "BODEGA", "ANO", "MES", "CNSMVFP", "CNSMVF"}},
})

}  // namespace velt1::qb40
