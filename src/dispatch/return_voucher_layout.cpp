/*
 * Builds the layout of the return voucher in two variants: `list` true gives RptPAFDEV, false
 * gives RptPAFDevolucion. returnVoucherLayout joins the bands made by the helpers, whose controls
 * are bound to fields of `loc` and of the shared qb40 buffers. Positions are plain numbers in the
 * order x, y, width, height, and columns line up only because headings, items and totals repeat
 * the same x values, so a column has to be moved in each of them.
 */
#include "dispatch/return_voucher_layout.h"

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

const report::Font kArial{"Arial", 8, report::kBlack, report::kWeightNormal};
const report::Font kBold{"Tahoma", 8, report::kBlack, report::kWeightBold};
// Underlining is a flag combined with the weight, not a separate font property.
const report::Font kBoldUnderlined{"Tahoma", 8, report::kBlack, report::kWeightBold | report::kUnderline};
const report::Font kTitle{"Tahoma", 9, report::kBlack, report::kWeightBold};

Control number(Rect at, const char* picture, report::Binding value, const report::Font& font = kArial) {
  // Right alignment lines up the decimal points of figures printed with the same number of
  // decimals down a column.
  return report::withFont(field(at, picture, value, Align::Right), font);
}

// The variants differ here only in the reference text at the lower left. The title is the lowest
// control: 646 + 219 = 865, the full height given to the page header.
std::vector<Control> pageHeading(const ReturnVoucherLocals& loc, bool list) {
  const qb40::Buffers& b = qb40::buffers();
  return {
      report::image({219, 73, 833, 510}, "?Logo", ""),
      field({2104, 63, 3979, 167}, "@s60", bound(loc.EMPRESA), Align::Centre),
      report::pageNumber({6615, 21, 1031, 135}, "@pPagina <<<#p"),
      fixedText({6281, 198, 760, 135}, "Fecha :"),
      field({7063, 198, 812, 135}, "@d6.", bound(loc.FECHA)),
      field({3344, 250, 1510, 167}, "@s20", bound(loc.NIT), Align::Centre),
      fixedText({6229, 385, 760, 135}, "Hora :"),
      field({7063, 385, 812, 135}, "@t4.", bound(loc.HORA)),
      fixedText({2708, 427, 600, 167}, "Bodega :"),
      field({3344, 427, 200, 167}, "@s2", bound(loc.BODEGA)),
      field({3573, 427, 2700, 167}, "@s40", bound(b.BDG.DESCRIPCION)),
      field({6625, 583, 1000, 167}, "@s12", bound(b.PAF.USUARIO)),
      fixedText({219, 646, 2600, 167}, list ? "Velt1:RptPAFDEV" : "Ref - Velt1:RptPAFDevolucion"),
      report::withFont(fixedText({2958, 646, 3000, 219}, "Control de Devoluciones de Inventario", Align::Centre),
                       kTitle),
  };
}

std::vector<Control> requestHeading(bool list) {
  const qb40::PAFRecord& r = qb40::buffers().PAF;
  std::vector<Control> out{
      report::withFont(fixedText({1167, 42, 900, 167}, "Despacho No."), kBoldUnderlined),
      field({2104, 42, 1300, 167}, "@s16", bound(r.PEDIDO)),
      fixedText({3479, 42, 600, 167}, "Fecha :"),
      field({4396, 42, 900, 167}, "@d6.", bound(r.F_PEDIDO)),
      field({list ? 5271 : 6438, 42, 1400, 167}, "@s20", bound(r.IDNAVEGACION)),
      fixedText({1344, 229, 750, 167}, "Pedido Por :"),
      field({2104, 229, 1250, 167}, "@s20", bound(r.COD_PIDIO)),
      field({3396, 229, 2400, 167}, "@s30", bound(r.NOM_PIDIO)),
      fixedText({list ? 1313 : 1260, 396, 790, 167}, "Entregado a :"),
      field({2104, 396, 1250, 167}, "@s20", bound(r.COD_ENTREGA)),
      field({3396, 396, 2400, 167}, "@s30", bound(r.NOM_ENTREGA)),
  };
  // The caption runs from 5427 to 6427, just left of the voucher's number at 6438. The list has no
  // caption and starts its number at 5271 instead.
  if (!list) out.push_back(report::withFont(fixedText({5427, 42, 1000, 167}, "Nro Navegación :"), kBold));
  // "Articulo" and "Descripción" start at 52 and 760, exactly where itemDetail puts their fields;
  // the quantity headings are set slightly to the right of their columns' left edge.
  const std::pair<int, const char*> headings[] = {{52, "Articulo  "}, {760, "Descripción  "}, {2771, "Und"},
                                                  {3115, "Aprobada"},  {3698, "Devuelta"},      {5177, "Precio"},
                                                  {5729, "Iva %"},     {7354, "Total"}};
  for (const auto& [x, text] : headings) out.push_back(fixedText({x, 583, 650, 167}, text));
  if (!list) out.push_back(fixedText({4427, 583, 500, 167}, "Saldo"));
  out.push_back(fixedText({6396, 615, 600, 167}, "Vr Iva"));
  // The nine positions and their order are repeated in itemDetail, so a classifier added, moved or
  // dropped here needs the same change there. This row ends at 792 + 167 = 959, inside the band's
  // 979.
  const std::pair<int, const char*> classifiers[] = {{52, "Ccosto"},   {906, "Depto"},   {1719, "Sucursal"},
                                                     {2646, "Ubicación"}, {3625, "Area"},  {4375, "Seccion"},
                                                     {5260, "Grupo"},  {6073, "SubGrupo"}, {7104, "Proyecto"}};
  for (const auto& [x, text] : classifiers) out.push_back(fixedText({x, 792, 750, 167}, text));
  return out;
}

std::vector<Control> itemDetail(const ReturnVoucherLocals& loc, bool list) {
  const qb40::Buffers& b = qb40::buffers();
  // The item comes from loc.ITEM and not from the PAFD buffer, while description, unit and tax
  // rate come from the ART and IPF buffers, which must therefore hold the records of the same
  // item.
  const qb40::PAFDRecord& i = loc.ITEM;
  // Used only by the voucher, which sets its three quantities in bold and underlined; the list
  // prints them in kArial.
  const report::Font quantityFont{"Arial", 8, report::kBlack, report::kWeightBold | report::kUnderline};
  std::vector<Control> out{
      field({52, 10, 700, 167}, "@s10", bound(i.ARTICULO)),
      field({760, 10, 1969, 167}, "@s30", bound(b.ART.DESCRIPCION)),
      field({2729, 10, 330, 167}, "@s4", bound(b.ART.UND)),
      number({4240, 10, 570, 167}, "@n9.2", bound(loc.SALDO), list ? kArial : quantityFont),
  };
  // The same two headings stand over different quantities: the list shows Q_P_SOLICITA and
  // Q_P_APROB_P, the voucher Q_P_APROB_T and Q_P_APROB_D.
  if (list) {
    out.push_back(number({3063, 10, 580, 167}, "@n9.2", bound(i.Q_P_SOLICITA)));
    out.push_back(number({3656, 10, 580, 167}, "@n9.2", bound(i.Q_P_APROB_P)));
  } else {
    out.push_back(number({3063, 10, 580, 167}, "@n9.2", bound(i.Q_P_APROB_T), quantityFont));
    out.push_back(number({3646, 10, 580, 167}, "@n9.2", bound(i.Q_P_APROB_D), quantityFont));
  }
  const char* money = list ? "@n13.2" : "@n13.2b";
  out.push_back(number({4813, 10, 780, 167}, money, bound(i.PRECIO)));
  out.push_back(number({5594, 10, 470, 167}, list ? "@n7.2" : "@n7.2b", bound(b.IPF.TASA)));
  out.push_back(number({6073, 10, 880, 167}, money, bound(loc.VR_IVA)));
  out.push_back(number({list ? 6958 : 6969, 10, 900, 167}, money, bound(loc.SUBTOTAL)));
  // Pointers, so that bound receives the field inside loc.ITEM and not a copy local to this
  // function. The classifiers form a second line that ends at 167 + 167 = 334, inside the detail
  // band's 354.
  const std::pair<int, const Text<20>*> classifiers[] = {
      {52, &i.CCOSTO},   {906, &i.DPTO},     {1719, &i.SUCURSAL}, {2646, &i.UBICACION}, {3625, &i.AREA},
      {4375, &i.SECCION}, {5260, &i.GRUPO}, {6073, &i.SUBGRUPO}, {7104, &i.PROYECTO}};
  for (const auto& [x, value] : classifiers) out.push_back(field({x, 167, 760, 167}, "@s10", bound(*value)));
  return out;
}

std::vector<Control> totalsBand(const ReturnVoucherLocals& loc) {
  Control saldo = number({4240, 31, 570, 167}, "@n9.2", bound(loc.T_SALDO));
  // The balance total keeps its place under the item balances (x 4240, width 570) but is not
  // shown; clearing this flag would bring it back.
  saldo.hidden = true;
  return {fixedText({854, 31, 900, 167}, "Totales ... "),
          number({3063, 31, 580, 167}, "@n9.2", bound(loc.ITEM.Q_P_APROB_T)),
          number({3656, 31, 580, 167}, "@n9.2", bound(loc.ITEM.Q_P_APROB_P)),
          saldo,
          number({4813, 31, 780, 167}, "@n13.2", bound(loc.T_PRECIO)),
          number({5948, 31, 880, 167}, "@n15.2", bound(loc.T_VR_IVA)),
          number({6833, 31, 1000, 167}, "@n15.2", bound(loc.T_SUBTOTAL))};
}

std::vector<Control> signatures(bool list) {
  const qb40::PAFRecord& r = qb40::buffers().PAF;
  // The user's name must end above the first signature line: 281 + 167 = 448 with the line at 458
  // in the list, 219 + 167 = 386 with the line at 406 in the voucher.
  const int y = list ? 281 : 219;
  const int lineY[] = {list ? 458 : 406, list ? 469 : 417, list ? 490 : 448};
  const int lineX[] = {list ? 396 : 438, list ? 2583 : 2740, list ? 5115 : 5208};
  // The captions are the lowest controls and set the height the band needs: 542 + 167 = 709 of 760
  // in the list, 479 + 167 = 646 of 708 in the voucher.
  const int textY = list ? 542 : 479;
  return {field({list ? 385 : 427, y, 1500, 167}, "@s20", bound(r.USUARIO)),
          report::line({lineX[0], lineY[0], 1042, 0}),
          report::line({lineX[1], lineY[1], 1042, 0}),
          report::line({lineX[2], lineY[2], 1042, 0}),
          fixedText({list ? 406 : 458, textY, 800, 167}, "Elaboro"),
          fixedText({list ? 2771 : 2792, textY, 800, 167}, "Aprobo"),
          fixedText({5250, textY, 800, 167}, "Reviso")};
}

}  // namespace

report::ReportDefinition returnVoucherLayout(const ReturnVoucherLocals& loc, bool list) {
  report::ReportDefinition def =
      report::reportDefinition(list ? "RptPAFDEV" : "RptPAFDevolucion", report::kLetter, {302, 1198, 7875, 8990},
                               report::Font{"Tahoma", 8, report::kBlack, report::kWeightNormal});
  // The page areas must not overlap: the header ends at 323 + 865 = 1188, before the body at 1198,
  // and the body ends at 1198 + 8990 = 10188, before the footer at 10198. A taller header means
  // moving and shortening the body as well.
  def.bands = {
      report::pageHeader({302, 323, 7875, 865}, pageHeading(loc, list)),
      report::detail("request", 979, requestHeading(list)),
      report::detail("detail", 354, itemDetail(loc, list)),
      report::detail("totals", 219, totalsBand(loc)),
      report::detail("signatures", list ? 760 : 708, signatures(list)),
      report::pageFooter({302, 10198, 7875, 52}, {}),
  };
  return def;
}

}  // namespace velt1::dispatch
