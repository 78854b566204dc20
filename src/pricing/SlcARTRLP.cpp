/*
 * Opens the shared article price window of article_price_list.cpp with a fixed description: no
 * update buttons and the exact use.
 */
#include "pricing/SlcARTRLP.h"

#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "pricing/article_price_list.h"

namespace velt1::pricing {
namespace {

using C = PriceColumn;

// A `true` beside a column sets its `right` flag. With anyCaseUse off, the window takes its list
// code from the PAF settings, not from a caller.
constexpr ArticlePriceMember kMember{
    .label = "SlcARTRLP",
    .priceColumns = {{{C::Lista},
                      {C::Precio},
                      {C::Moneda},
                      {C::TipoPed},
                      {C::CNSLIP, true},
                      {C::Compania, true},
                      {C::Bodega, true},
                      {C::CodigoUso, true},
                      {C::CodigoItem},
                      {C::CNSRLP}}},
    .updates = false,
    .anyCaseUse = false,
    .typeWidth = 4,
};

void runSlcARTRLP() { runArticlePriceList(kMember); }

const frame::Export kSlcARTRLP{frame::ProcedureName("SlcARTRLP"), &runSlcARTRLP, "Precios Por  Articulo",
                               "Precios y Cotizaciones"};

}  // namespace

void SlcARTRLP() { runArticlePriceList(kMember); }

}  // namespace velt1::pricing
