/*
 * Opens the shared article price window with a fixed description that lets its price lines be
 * edited.
 */
#include "pricing/SlcARTRLPV.h"

#include "frame/exports.h"
#include "frame/procedure_name.h"
#include "pricing/article_price_list.h"

namespace velt1::pricing {
namespace {

using C = PriceColumn;

// updates adds the three buttons and attaches FrmRLP to them; with anyCaseUse off, the fixed list
// of the PAF settings still limits the lines shown.
constexpr ArticlePriceMember kMember{
    .label = "SlcARTRLPV",
    .priceColumns = {{{C::Lista},
                      {C::Precio},
                      {C::Moneda},
                      {C::TipoPed},
                      {C::CodigoItem},
                      {C::CodigoUso},
                      {C::CNSLIP, true},
                      {C::CNSRLP},
                      {C::Compania},
                      {C::Bodega}}},
    .updates = true,
    .anyCaseUse = false,
    .typeWidth = 4,
};

void runSlcARTRLPV() { runArticlePriceList(kMember); }

const frame::Export kSlcARTRLPV{frame::ProcedureName("SlcARTRLPV"), &runSlcARTRLPV, "Precios Por  Articulo",
                                "Precios y Cotizaciones"};

}  // namespace

void SlcARTRLPV() { runArticlePriceList(kMember); }

}  // namespace velt1::pricing
