/*
 * Composes the voucher page out of a page header, a request band, an item band and a page footer.
 * One flag, `returns`, picks between the dispatch and the return variant in each of them, so a
 * change to one variant's columns has to be made in the heading and in the item line alike. The
 * printed values are bound from the caller's HalfLetterLocals and from the shared record buffers.
 * Positions are in thousandths of an inch, the paper being 8500 wide for 8.5 inches.
 */
#include "dispatch/half_letter_layout.h"

#include <string>
#include <vector>

#include "components/qb40/managers.h"

namespace velt1::dispatch {
namespace {

using report::Align;
using report::bound;
using report::Control;
using report::field;
using report::fixedText;
using report::Rect;

// The fallback for page header controls that were given no font of their own.
const report::Font kHeaderFont{"Arial", 9, report::kBlack, report::kWeightNormal};
const report::Font kTitle{"Arial", 9, report::kBlack, report::kWeightBold};
const report::Font kBoldUnderlined{"Arial", 8, report::kBlack, report::kWeightBold | report::kUnderline};
const report::Font kFooter{"Arial", 8, report::kBlack, report::kWeightBold | report::kItalic};

// Right alignment keeps the decimals of a column under each other, as the pictures used with it
// all end in two decimals.
Control number(Rect at, const char* picture, report::Binding value) {
  return field(at, picture, value, Align::Right);
}

// Begins with the controls both variants share and then appends those of the chosen one. The
// lowest are the column titles, which end at 906 + 208 = 1114 and so fit the band's height of
// 1135.
std::vector<Control> pageHeading(const HalfLetterLocals& loc, bool returns) {
  const qb40::Buffers& b = qb40::buffers();
  std::vector<Control> out{
      fixedText({2708, 21, 600, 167}, "Bodega :"),
      field({3344, 21, 200, 167}, "@s2", bound(loc.BODEGA)),
      field({3573, 21, 2979, 188}, "@s40", bound(b.BDG.DESCRIPCION)),
      report::pageNumber({6615, 21, 1031, 135}, "@pPagina <<<#p"),
      report::withFont(fixedText({2958, 198, 3200, 219}, returns ? "Control de Devoluciones de Inventario"
                                                                   : "Control de Despachos de Inventario"),
                       kTitle),
      fixedText({6281, 198, 760, 135}, "Fecha :"),
      field({7063, 198, 917, 135}, "@d6.", bound(loc.FECHA)),
      fixedText({6229, 385, 760, 135}, "Hora :"),
      field({7063, 385, 917, 135}, "@t4.", bound(loc.HORA)),
      fixedText({240, 906, 542, 208}, "Articulo  "),
      fixedText({1365, 906, 792, 208}, "Descripción  "),
  };
  // The titles must stand over the numbers that itemDetail prints under the same flag: on a
  // dispatch, "Total" and the line's subtotal both start at 7052. A return has two quantity
  // columns and no price, tax or total.
  if (returns) {
    out.push_back(field({31, 21, 2600, 167}, "@s40", bound(loc.EMPRESA)));
    out.push_back(field({73, 198, 1200, 167}, "@s12", bound(loc.USUARIO)));
    out.push_back(fixedText({73, 385, 1400, 167}, "Sistema - Tervalon"));
    out.push_back(fixedText({73, 573, 1400, 167}, "Velt1:RptPAFDEV"));
    out.push_back(report::image({1552, 229, 833, 573}, "?Logo", ""));
    out.push_back(fixedText({5281, 677, 800, 167}, "Cantidades"));
    out.push_back(fixedText({5010, 906, 700, 208}, "Aprabada"));
    out.push_back(fixedText({5802, 906, 700, 208}, "Devuelta"));
  } else {
    out.push_back(report::image({167, 177, 833, 625}, "?Logo", ""));
    out.push_back(field({1365, 177, 1200, 167}, "@s12", bound(loc.USUARIO)));
    out.push_back(fixedText({1365, 417, 1400, 167}, "Sistema - Tervalon"));
    out.push_back(fixedText({1365, 604, 1400, 167}, "Ref - Velt1:RptPAFMP"));
    out.push_back(fixedText({4823, 688, 800, 167}, "Cantidades"));
    out.push_back(fixedText({4510, 906, 700, 208}, "Solicitada"));
    out.push_back(fixedText({5250, 906, 700, 208}, "Entregada"));
    out.push_back(fixedText({5979, 896, 500, 167}, "Precio"));
    out.push_back(fixedText({6573, 896, 400, 167}, "Iva"));
    out.push_back(fixedText({7052, 896, 500, 167}, "Total"));
  }
  // Runs after the variant's controls are added so that they get the header font too. The voucher
  // title already carries its bold font and is passed over.
  for (Control& c : out) {
    if (!c.font) c = report::withFont(std::move(c), kHeaderFont);
  }
  return out;
}

// Labels are placed so that they end just before the values at 2104; "Entregado a :" ends at 1313
// + 790 = 2103. The lowest control ends at 1135 + 167 = 1302, which leaves 208 of the band's 1510
// blank above the first item. The company name comes from the PRO buffer and the other values from
// PAF, so both must hold matching rows when the band prints.
std::vector<Control> requestHeading(bool returns) {
  const qb40::Buffers& b = qb40::buffers();
  const qb40::PAFRecord& r = b.PAF;
  return {
      report::withFont(fixedText({1167, 42, 900, 167}, "Despacho No."), kBoldUnderlined),
      field({2104, 42, 1300, 167}, "@s16", bound(r.PEDIDO)),
      fixedText({3479, 42, 600, 167}, "Fecha :"),
      field({4396, 42, 850, 167}, "@d6.", bound(r.F_PEDIDO)),
      field({5271, 42, 1400, 167}, "@s20", bound(r.IDNAVEGACION)),
      fixedText({1344, 260, 750, 167}, "Pedido Por :"),
      field({2104, 260, 1250, 167}, "@s20", bound(r.COD_PIDIO)),
      field({3396, 260, 2400, 167}, "@s30", bound(r.NOM_PIDIO)),
      fixedText({1313, 469, 790, 167}, "Entregado a :"),
      field({2104, 469, 1250, 167}, "@s20", bound(r.COD_ENTREGA)),
      field({3396, 469, 2400, 167}, "@s30", bound(r.NOM_ENTREGA)),
      fixedText({1479, 698, 620, 167}, "Empresa :"),
      field({2104, 698, 1250, 167}, "@s20", bound(r.IDCONTRATANTE)),
      field({3396, 698, 4500, 167}, "@s60", bound(b.PRO.RAZONSOCIAL)),
      fixedText({1490, 896, 610, 167}, "Paciente :"),
      field({2104, 896, 1250, 167}, "@s20", bound(r.IDAFILIADO)),
      field({returns ? 3385 : 3396, 896, 2150, 167}, "@s45", bound(r.NOMAFILIADO)),
      fixedText({5594, 896, 610, 167}, "Habitacion :"),
      field({6208, 896, 1400, 167}, "@s20", bound(r.IDHABITACION)),
      fixedText({1563, 1083, 540, 167}, "Medico :"),
      field({2104, 1135, 1250, 167}, "@s20", bound(r.IDMEDICO)),
      field({3396, 1115, 3000, 167}, "@s45", bound(r.NOMMEDICO)),
  };
}

// The item's own fields come from the record kept in the locals, not from the PAFD buffer, while
// the description comes from the ART buffer. Whoever prints a line therefore has to set ITEM and
// have that item's article in ART.
std::vector<Control> itemDetail(const HalfLetterLocals& loc, bool returns) {
  const qb40::Buffers& b = qb40::buffers();
  const qb40::PAFDRecord& i = loc.ITEM;
  // The description's width depends on the first number to its right. On a dispatch it ends at
  // 1531 + 2800 = 4331, before 4365; on a return it ends at 1531 + 3400 = 4931, before 5000.
  std::vector<Control> out{
      field({94, 10, 300, 167}, "@s4", bound(i.ITEM_P)),
      field({417, 10, 1100, 167}, "@s16", bound(i.ARTICULO)),
      field({1531, 10, returns ? 3400 : 2800, 167}, "@s60", bound(b.ART.DESCRIPCION)),
  };
  if (returns) {
    out.push_back(number({5000, 10, 600, 167}, "@n9.2", bound(i.Q_P_APROB_T)));
    out.push_back(number({5927, 10, 600, 167}, "@n9.2", bound(loc.QUANTITY)));
  } else {
    out.push_back(number({4365, 10, 600, 167}, "@n9.2", bound(i.Q_P_SOLICITA)));
    out.push_back(number({5323, 10, 600, 167}, "@n9.2", bound(loc.QUANTITY)));
    out.push_back(number({5896, 10, 620, 167}, "@n13.2", bound(i.PRECIO)));
    out.push_back(number({6521, 21, 520, 167}, "@n10.2", bound(loc.RATE)));
    out.push_back(number({7052, 10, 900, 167}, "@n13.2", bound(loc.SUBTOTAL)));
  }
  return out;
}

}  // namespace

report::ReportDefinition halfLetterLayout(const HalfLetterLocals& loc, bool returns) {
  // The return page is 250 shorter than the dispatch page, and its shorter footer makes up for
  // that: the body heights differ by just 11.
  const report::Paper paper{8500, returns ? 5250 : 5500};
  report::ReportDefinition def =
      report::reportDefinition(returns ? "RptPAFDEVMP" : "RptPAFMP", paper, {302, 1479, 8146, returns ? 3510 : 3521},
                               report::Font{"Arial", 8, report::kBlack, report::kWeightNormal});
  std::vector<Control> footer;
  // The total has the same left edge, width and picture as the line subtotals, so it prints in
  // their column. A return keeps the footer band but leaves it empty.
  if (!returns) {
    footer = {report::withFont(fixedText({5781, 63, 1250, 167}, "Total del Despacho"), kFooter),
              number({7052, 63, 900, 167}, "@n13.2", bound(loc.TOTAL))};
  }
  // One request heading and ten item lines fit the body: 1510 + 10 * 188 = 3390 of 3521 or 3510,
  // while an eleventh line would need 3578. The footer ends within the paper in both variants, at
  // 4990 + 510 = 5500 and at 4979 + 260 = 5239.
  def.bands = {
      report::pageHeader({302, 323, 8146, 1135}, pageHeading(loc, returns)),
      report::detail("request", 1510, requestHeading(returns)),
      report::detail("detail", 188, itemDetail(loc, returns)),
      report::pageFooter({302, returns ? 4979 : 4990, 8146, returns ? 260 : 510}, std::move(footer)),
  };
  return def;
}

}  // namespace velt1::dispatch
