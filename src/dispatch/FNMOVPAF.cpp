#include "dispatch/FNMOVPAF.h"

#include <cstring>
#include <string_view>

namespace velt1::dispatch {

PostingResult FNMOVPAF(RequestPostingGroup& /*group*/) { return PostingResult::NothingPosted; }

}  // namespace velt1::dispatch

namespace {

std::string_view fieldText(const char* field, std::size_t capacity) {
  return {field, strnlen(field, capacity)};
}

}  // namespace

extern "C" void FNMOVPAF(velt1_request_posting_group* group) {
  if (group == nullptr) return;
  velt1::dispatch::RequestPostingGroup own;
  own.ANO = fieldText(group->ANO, sizeof group->ANO);
  own.MES = fieldText(group->MES, sizeof group->MES);
  own.TIPO = group->TIPO;
  own.F_TRANS = group->F_TRANS;
  own.LOTE = fieldText(group->LOTE, sizeof group->LOTE);
  own.PROGRAMA = fieldText(group->PROGRAMA, sizeof group->PROGRAMA);
  velt1::dispatch::FNMOVPAF(own);
}
