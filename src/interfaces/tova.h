// The selection lists of the sibling libraries TOVA0, TOVA1, TOVA2 and
// TOVAC. Each is called with this thread's GlobalRequest set (select, 4,
// to choose a row) and the key of its table prepared in the table's record
// buffer: the key columns a list ranges on (the company, say) limit its
// rows. It answers in GlobalResponse: completed with the chosen row left in
// the buffer, or cancelled with the buffer as it was.
#pragma once

namespace velt1::tova0 {
void BRWPRO();  // third parties (PRO)
void BRWDTS();  // classifier values of the structure (DTS), of DTR:INDICE
void BRWDTX();  // classifier values of a company (DTX), of DTR:INDICE
}  // namespace velt1::tova0

namespace velt1::tova1 {
void SLCCAIA();  // periods of the company and warehouse (CAI)
void SLCCAIG();  // periods of the company and warehouse (CAI), newest first
void SLCTRA();   // transaction types of the company (TRA)
void BRWART();   // items of the company and warehouse (ART)
void BRWARTL();  // batches of an item (ARTL)
void BRWUNC();   // commercial units of a warehouse unit (UNC)
void SLCART();   // items of the company and warehouse, by description (ART)
void SLCAATG();  // item groupings of the company (AAT)
}  // namespace velt1::tova1

namespace velt1::tova2 {
void SLCCNV();      // billing agreements (CNV)
void SLCCPTVCNV();  // concepts of a billing agreement (CPTV)
}  // namespace velt1::tova2
