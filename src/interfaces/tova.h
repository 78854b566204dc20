// The selection lists of the sibling libraries TOVA0, TOVA1, TOVA2 and
// TOVAC. Each is called with this thread's GlobalRequest set (select, 4,
// to choose a row) and the key of its table prepared in the table's record
// buffer: the key columns a list ranges on (the company, say) limit its
// rows, and a list searched by code opens on the prepared code. It answers
// in GlobalResponse: completed with the chosen row left in the buffer, or
// cancelled with the buffer as it was.
#pragma once

#include <string_view>

namespace velt1::tova0 {
void BRWPRO();  // third parties (PRO)
// Classifier values of the classifier in GLO:INDICE: of the structure (DTS),
// or of the company prepared in DTX:COMPANIA (DTX). SLCDTS and SLCDTX are the
// same lists.
void BRWDTS();
void BRWDTX();
void SLCDTS();
void SLCDTX();
void BRWTRC();  // classifier types of the company (TRC)
}  // namespace velt1::tova0

namespace velt1::tova1 {
void SLCCAIA();     // periods of the company and warehouse (CAI), searched by year
void SLCCAIG();     // periods of the company and warehouse (CAI), newest first
void SLCTRA();      // transaction types of the company (TRA)
void BRWART();      // items of the company and warehouse (ART)
void BRWARTL();     // batches of an item of the company and warehouse (ARTL)
void BRWARTLQOR();  // batches of the company and warehouse, by batch number (ARTL)
void BRWUNC();      // commercial units (UNC) of the warehouse unit in GLO:UND
void BRWUNI();      // warehouse units of the company and warehouse (UNI)
void SLCART();      // items of the company and warehouse, by description (ART)
void SLCARTSAI();   // items of the company and warehouse, by code (ART)
void SLCAATG();     // item groupings of the company (AAT)
void SLCBDG();      // warehouses of the company (BDG)
void BRWLIP();      // price-list headers (LIP)
void BRWMND();      // currencies (MND)
void BRWFUN();      // employees (FUN)
}  // namespace velt1::tova1

namespace velt1::tova2 {
void SLCCNV();      // billing agreements (CNV)
void SLCCPTVCNV();  // concepts of a billing agreement (CPTV)
}  // namespace velt1::tova2

namespace velt1::tovac {
// Payment forms (FPF); the text is not used and may be omitted.
void SLCFPF(std::string_view unused = {});
}  // namespace velt1::tovac
