// Declarations of the master tables: companies, warehouses, items and their
// batches and units, third parties, agreements, system variables,
// classifiers, consecutive series, price lists, and WDUM.
#include "components/qb40/table_declare.h"

namespace velt1::qb40 {

VELT1_DECLARE_TABLE(BDG, "", {
    {"BDGLLAVE", {"COMPANIA", "BODEGA"}, true},
})

VELT1_DECLARE_TABLE(EPR, "", {
    {"EPRLLAVE", {"COMPANIA"}, true},
})

// The list orders ARTLLAVE3, 4, 5 and 8 run inside one company and warehouse.
VELT1_DECLARE_TABLE(ART, "CNSART", {
    {"ARTLLAVE", {"COMPANIA", "BODEGA", "ARTICULO"}, true},
    {"ARTLLAVE3", {"COMPANIA", "BODEGA", "IDALTERNA"}},
    {"ARTLLAVE4", {"COMPANIA", "BODEGA", "DESCALTERNA"}},
    {"ARTLLAVE5", {"COMPANIA", "BODEGA", "DESCRIPCION"}},
    {"ARTLLAVE8", {"COMPANIA", "BODEGA", "PRESENTACION"}},
})

// ARTLLLAVE1 orders a warehouse's batches by batch number.
VELT1_DECLARE_TABLE(ARTL, "", {
    {"ARTLLLAVE", {"COMPANIA", "BODEGA", "ARTICULO", "LOTENROINTERNO"}, true},
    {"ARTLLLAVE1", {"COMPANIA", "BODEGA", "LOTENROINTERNO", "ARTICULO"}},
})

VELT1_DECLARE_TABLE(LIV, "", {
    {"LIVLLAVE", {"COMPANIA", "BODEGA", "LOTENROINTERNO"}, true},
})

VELT1_DECLARE_TABLE(UNI, "", {
    {"UNILLAVE", {"COMPANIA", "BODEGA", "UND"}, true},
})

VELT1_DECLARE_TABLE(UNC, "", {
    {"UNCLLAVE", {"COMPANIA", "BODEGA", "UND", "UNDCIAL"}, true},
})

VELT1_DECLARE_TABLE(PRO, "", {
    {"PROLLAVE", {"IDTERCERO"}, true},
})

VELT1_DECLARE_TABLE(IPF, "", {
    {"IPFLLAVE", {"COMPANIA", "CODIGO"}, true},
})

VELT1_DECLARE_TABLE(CNV, "", {
    {"CNVLLAVE", {"CONVENIO"}, true},
})

// A concept is looked up by its code first, within its agreement.
VELT1_DECLARE_TABLE(CPTV, "", {
    {"CPTVLLAVE", {"CONCEPTO", "CONVENIO"}, true},
})

VELT1_DECLARE_TABLE(MCP, "", {
    {"MCPLLAVE", {"COMPANIA", "MCPCNS"}, true},
})

VELT1_DECLARE_TABLE(AAT, "", {
    {"AATLLAVE", {"COMPANIA", "AGRUPACION"}, true},
})

// Not named by the procedures: one row per item of a grouping.
VELT1_DECLARE_TABLE(AAI, "", {
    {"AAILLAVE", {"COMPANIA", "AGRUPACION", "BODEGA", "ARTICULO"}, true},
})

VELT1_DECLARE_TABLE(VSV, "", {
    {"VSVLLAVE", {"IDVARIABLE"}, true},
})

// Not named by the procedures.
VELT1_DECLARE_TABLE(VGS, "", {
    {"VGSLLAVE", {"TEMA", "IDVARIABLE"}, true},
})

// Subject, key (a third party, an item, …) and variable, the order of a read.
VELT1_DECLARE_TABLE(VGSD, "", {
    {"VGSDLLAVE", {"TEMA", "CLAVE", "IDVARIABLE"}, true},
})

// Not named by the procedures: one definition per classifier code.
VELT1_DECLARE_TABLE(DTR, "", {
    {"DTRLLAVE", {"INDICE"}, true},
})

VELT1_DECLARE_TABLE(DTS, "", {
    {"DTSLLAVE", {"INDICE", "CODIGO"}, true},
})

VELT1_DECLARE_TABLE(DTX, "", {
    {"DTXLLAVE", {"COMPANIA", "INDICE", "CODIGO"}, true},
})

// Not named by the procedures, which read DTUP by SQL on the parent.
VELT1_DECLARE_TABLE(DTUP, "", {
    {"DTUPLLAVE", {"COMPANIA", "INDICEPAPA", "CODIGOPAPA", "INDICEHIJO", "CODIGOHIJO"}, true},
})

// Not named by the procedures: one prefix and one series per company.
VELT1_DECLARE_TABLE(GCSP, "", {
    {"GCSPLLAVE", {"COMPANIA", "PREFIJO"}, true},
})

VELT1_DECLARE_TABLE(GCSS, "", {
    {"GCSSLLAVE", {"COMPANIA", "PREFIJO"}, true},
})

// Not named by the procedures.
VELT1_DECLARE_TABLE(MTRA, "", {
    {"MTRALLAVE", {"COMPANIA", "BODEGA", "TRANS"}, true},
})

// RLPLLAVE1 ranges an item's price lines (CODIGO_ITEM) with the use as the
// locator; RLPLLAVE0 holds the lines of one list header.
VELT1_DECLARE_TABLE(RLP, "CNSRLP", {
    {"RLPLLAVE0", {"CNSLIP", "CODIGO_ITEM"}},
    {"RLPLLAVE1", {"CODIGO_ITEM", "IDENTIFICADOR", "LISTA_PRECIOS"}},
})

VELT1_DECLARE_TABLE(LIP, "CNSLIP", {
    {"LIPLLAVE0", {"CNSLIP"}, true},
    {"LIPLLAVE", {"LISTA_PRECIOS"}, true},
})

VELT1_DECLARE_TABLE(WDUM, "", {})

}  // namespace velt1::qb40
