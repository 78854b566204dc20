// The family of item price lists "Precios Por  Articulo": the items of the
// user's company and warehouse on five sorted tabs, the price lines of the
// highlighted item and its period balances. Each member of the family is a
// configuration of this one list: its order of the price-line columns, its
// use and list tests, its real-stock formula and whether its price lines
// can be updated (through FrmRLP).
//
// A choice answers completed and leaves the item in the ART buffer.
#pragma once

#include <array>
#include <string_view>

namespace velt1::pricing {

enum class PriceColumn { Lista, Precio, Moneda, TipoPed, CNSRLP, CNSLIP, CodigoUso, CodigoItem, Compania, Bodega };

struct PriceColumnUse {
  PriceColumn column = PriceColumn::Lista;
  bool right = false;  // data shown right-aligned
};

struct ArticlePriceMember {
  std::string_view label{};
  std::array<PriceColumnUse, 10> priceColumns{};
  // "&Insertar", "&Cambiar" and "&Borrar" on the price lines, opening FrmRLP.
  bool updates = false;
  // The use "Articulo" in any letter case, and the list restricted to the
  // code given (the request item form's member); otherwise the use in its
  // own letter case and the fixed list of PAF:TIPOLISTA and PAF:LISTA.
  bool anyCaseUse = false;
  // "TIPO PED" width in dialogue units.
  int typeWidth = 4;
};

// Runs the member's window; `listCode` restricts the price lines of the
// request item form's member (blank: every list).
void runArticlePriceList(const ArticlePriceMember& member, std::string_view listCode = {});

// The whole real stock of a balance row, truncated toward zero.
int wholeStock(double initial, double moved);

// Whether PAF:TIPOLISTA asks for the fixed list: its first four characters,
// without trailing blanks and in capitals, are "F".
bool fixedListMode(std::string_view setting);

}  // namespace velt1::pricing
