/*
 * Opens the shared article price window with update buttons and, when called from code, an
 * optional list code.
 */
#include "pricing/SlcARTRLP1.h"

#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "pricing/article_price_list.h"

namespace velt1::pricing {
namespace {

using C = PriceColumn;

// Besides relaxing the use test, anyCaseUse selects the longer balance columns and keeps the PAF
// fixed-list settings from replacing the code given.
constexpr ArticlePriceMember kMember{
    .label = "SlcARTRLP1",
    .priceColumns = {{{C::Lista},
                      {C::Precio},
                      {C::Moneda},
                      {C::TipoPed},
                      {C::CNSRLP},
                      {C::CNSLIP},
                      {C::CodigoUso},
                      {C::CodigoItem},
                      {C::Compania},
                      {C::Bodega}}},
    .updates = true,
    .anyCaseUse = true,
    .typeWidth = 39,
};

void runSlcARTRLP1() { runArticlePriceList(kMember); }

const frame::Export kSlcARTRLP1{frame::ProcedureName("SlcARTRLP1"), &runSlcARTRLP1, "Precios Por  Articulo",
                                "Precios y Cotizaciones"};

}  // namespace

void SlcARTRLP1(std::string_view listCode) { runArticlePriceList(kMember, listCode); }

}  // namespace velt1::pricing
