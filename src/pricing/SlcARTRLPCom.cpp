/*
 * Opens the shared article price window with a fixed description, without update buttons or a list
 * code of its own.
 */
#include "pricing/SlcARTRLPCom.h"

#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "pricing/article_price_list.h"

namespace velt1::pricing {
namespace {

using C = PriceColumn;

// The order of priceColumns decides both headings and fields, so rearranging it here is enough.
// With updates off, FrmRLP is not attached.
constexpr ArticlePriceMember kMember{
    .label = "SlcARTRLPCom",
    .priceColumns = {{{C::Lista},
                      {C::Precio},
                      {C::Moneda},
                      {C::TipoPed},
                      {C::CodigoUso},
                      {C::CodigoItem},
                      {C::Compania},
                      {C::Bodega},
                      {C::CNSLIP},
                      {C::CNSRLP}}},
    .updates = false,
    .anyCaseUse = false,
    .typeWidth = 4,
};

void runSlcARTRLPCom() { runArticlePriceList(kMember); }

const frame::Export kSlcARTRLPCom{frame::ProcedureName("SlcARTRLPCom"), &runSlcARTRLPCom, "Precios Por  Articulo",
                                  "Precios y Cotizaciones"};

}  // namespace

void SlcARTRLPCom() { runArticlePriceList(kMember); }

}  // namespace velt1::pricing
