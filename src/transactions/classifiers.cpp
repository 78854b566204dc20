/*
 * Drives a form's classifier fields: decides which are open for input, checks values typed or
 * picked from a list, and fills the values that depend on them. A loading pass reads the rules and
 * hands each code to DescribirDimension, which enables the field and looks up its text; later
 * accepted() routes the form's events to the entry and button handlers. The steps talk through
 * shared state: GLO::INDICE names the current classifier and the table buffers hold the current
 * rows, so the order of reads matters. The form must be attached before a loading pass or an
 * event, since both work on its window.
 */
#include "transactions/classifiers.h"

#include <utility>

#include "frame/library.h"
#include "frame/sql_conventions.h"
#include "interfaces/drom.h"
#include "interfaces/qb40.h"
#include "interfaces/tova.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/error_class.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"

namespace velt1::transactions {

// Both sides are put in upper case because the table itself mixes cases: "DEPTO" matches "DePTO"
// and gives 3. "Tercero" is not in the table and gives nullopt, so DescribirDimension tests for it
// first.
std::optional<std::size_t> dimensionOf(std::string_view code) {
  const std::string wanted = upper(clip(code));
  for (std::size_t i = 0; i < kDimensionCodes.size(); ++i) {
    if (upper(kDimensionCodes[i]) == wanted) return i;
  }
  return std::nullopt;
}

namespace {

bool isThirdParty(std::string_view code) { return upper(clip(code)) == upper(kThirdPartyCode); }

std::string companyOfUser() { return clip(GLO::CIAUSR.get().str()); }

}  // namespace

ClassifierFields::ClassifierFields(ClassifierLayout layout) : layout_(std::move(layout)) {}

void ClassifierFields::bindDescriptions(ui::Bindings& bindings) {
  for (std::size_t i = 0; i < dimensions_.size(); ++i) {
    if (!layout_.dimensions[i].description.empty()) {
      bindings.local(layout_.dimensions[i].description, dimensions_[i].description);
    }
  }
  if (!layout_.thirdParty.description.empty()) bindings.local(layout_.thirdParty.description, thirdPartyName_);
}

// The window's control holds the answer, as last set by enable. An entry the window does not have
// counts as not required.
bool ClassifierFields::required(std::string_view entry) {
  const ui::Control* c = window().control(entry);
  return c != nullptr && c->state.required;
}

// Required follows enabled, so an entry the user cannot reach is never left demanding a value.
void ClassifierFields::enable(const ClassifierControls& controls, bool enabled) {
  for (std::string_view name : {controls.prompt, controls.entry, controls.button}) {
    if (!name.empty()) window().setDisabled(name, !enabled);
  }
  if (!controls.entry.empty()) window().setRequired(controls.entry, enabled);
}

void ClassifierFields::CargarDimensionesTransaccion() {
  // Kept so that the form's request can be put back after a value list has run.
  openedWith_ = form_->request;
  companyWide_ = false;
  qb40::Managers& access = qb40::managers();
  db::TableManager& rules = access.TRR;
  const std::string statement = "SELECT * FROM TRR WHERE TRR.COMPANIA = " + drom::FNSQLFMT(GLO::CIAUSR.get().str()) +
                                " AND " + "TRR.TRANS = " + drom::FNSQLFMT(qb40::buffers().TRA.TRANS.str());
  // A failed statement shows the file error alone: the statement stays out
  // of sight and off the clipboard.
  auto run = [&]() {
    if (rules.sql(statement) == Level::Benign) return true;
    if (ui::ErrorClass* errors = frame::GlobalErrors()) errors->Stop(rules.fileError());
    return false;
  };

  // The row's third party is named even while the sheet stays disabled.
  if (layout_.thirdParty.column != nullptr) describeThirdParty();
  window().setDisabled(layout_.sheet, true);
  rulesFound_ = 0;
  // Emptied before the statement runs, so that after a failure, or for a type without rules,
  // requiredByTransaction answers false instead of working from an earlier load.
  rules_.clear();
  if (!run()) return;
  if (rules.next() == Level::Benign) rulesFound_ = 1;
  // The first run of the statement only tells whether there is a rule at all; without one the
  // sheet stays disabled. The rows themselves are read by the second run below.
  if (rulesFound_ == 0) return;

  window().setDisabled(layout_.sheet, false);
  disableAll();

  if (!run()) return;
  // The rows are read first: describing a classifier reads other tables.
  std::vector<qb40::TRRRecord> found;
  while (rules.next() == Level::Benign) found.push_back(qb40::buffers().TRR);
  for (const qb40::TRRRecord& rule : found) {
    GLO::INDICE = rule.INDICE.str();
    // A code VERDTR answers with nothing is skipped. For the others this call must stay ahead of
    // DescribirDimension, which takes INDCIA from the DTR buffer it fills.
    if (clip(drom::VERDTR(clip(GLO::INDICE.str()), 0)).empty()) continue;
    // Stored in the form requiredByTransaction compares: the type clipped, the code clipped and in
    // upper case.
    rules_.push_back({clip(rule.TRANS.str()), upper(clip(rule.INDICE.str()))});
    DescribirDimension();
  }
  window().display();
}

void ClassifierFields::disableAll() {
  for (std::size_t i = 0; i < dimensions_.size(); ++i) {
    dimensions_[i].description = "";
    enable(layout_.dimensions[i], false);
  }
  thirdPartyName_ = "";
  enable(layout_.thirdParty, false);
}

void ClassifierFields::CargarDimensionesCompania() {
  openedWith_ = form_->request;
  companyWide_ = true;
  rules_.clear();
  // Comes before the statement, so a failed read leaves the fields disabled rather than in their
  // earlier state.
  disableAll();
  db::TableManager& types = qb40::managers().TRC;
  const std::string statement =
      "SELECT * FROM TRC  WHERE  TRC.COMPANIA = " + drom::FNSQLFMT(GLO::CIAUSR.get().str()) + " ORDER BY TRC.INDICE ";
  if (!frame::runStatement(types, statement)) return;
  std::vector<std::string> codes;
  while (types.next() == Level::Benign) codes.push_back(clip(qb40::buffers().TRC.INDICE.str()));
  for (const std::string& code : codes) {
    GLO::INDICE = code;
    if (clip(drom::VERDTR(code, 0)).empty()) continue;
    // No transaction type is stored: companyWide_ makes requiredByTransaction match on the code
    // alone.
    rules_.push_back({{}, upper(code)});
    DescribirDimension();
  }
  window().display();
}

// On a miss the PRO record is cleared, so the name read from it next is empty and not that of the
// previous third party. The key goes with it, which is why thirdPartyEntered sets IDTERCERO again
// before opening the list.
bool ClassifierFields::readThirdParty(std::string_view key) {
  qb40::buffers().PRO.IDTERCERO = std::string(key);
  if (qb40::managers().PRO.tryFetch("PROLLAVE") == Level::Benign) return true;
  qb40::managers().PRO.clearRecord();
  return false;
}

// The column must not be null; callers, or accepted() on their behalf, test that first. A key that
// is not found gives an empty name.
void ClassifierFields::describeThirdParty() {
  Text<20>& column = *layout_.thirdParty.column;
  readThirdParty(clip(column.str()));
  thirdPartyName_ = qb40::buffers().PRO.RAZONSOCIAL.str();
}

// Expects GLO::INDICE and the DTR buffer to stand for the same classifier, so VERDTR has to run
// for the code beforehand.
void ClassifierFields::DescribirDimension() {
  const std::string code = clip(GLO::INDICE.str());
  if (isThirdParty(code)) {
    if (layout_.thirdParty.column == nullptr) return;
    enable(layout_.thirdParty, true);
    Text<20>& column = *layout_.thirdParty.column;
    describeThirdParty();
    if (clip(column.str()).empty()) {
      const std::string header = layout_.headerThirdParty ? clip(layout_.headerThirdParty()) : std::string();
      readThirdParty(header);
      // Copied from the PRO buffer and not from the header's text: a header third party that is
      // not found leaves the column empty.
      column = qb40::buffers().PRO.IDTERCERO.str();
      thirdPartyName_ = qb40::buffers().PRO.RAZONSOCIAL.str();
    }
    return;
  }
  const auto dimension = dimensionOf(code);
  // A form without that column has nothing to show.
  if (!dimension || layout_.dimensions[*dimension].column == nullptr) return;
  Dimension& d = dimensions_[*dimension];
  enable(layout_.dimensions[*dimension], true);
  d.code = code;
  // Remembered per dimension because the DTR buffer moves on to other classifiers, while later
  // look-ups still need to know which table holds this one's values.
  d.source = qb40::buffers().DTR.INDCIA;
  describe(*dimension);
}

// With a source other than 0 the key is company, classifier and value in DTX; with 0 it is
// classifier and value in DTS, shared by the companies. A miss clears the record, which describe
// relies on.
bool ClassifierFields::findValue(std::size_t dimension, std::string_view value) {
  qb40::Buffers& b = qb40::buffers();
  qb40::Managers& access = qb40::managers();
  const Dimension& d = dimensions_[dimension];
  if (d.source != 0) {
    b.DTX.COMPANIA = GLO::CIAUSR.get().str();
    b.DTX.INDICE = d.code;
    b.DTX.CODIGO = std::string(value);
    if (access.DTX.tryFetch("DTXLLAVE") == Level::Benign) return true;
    access.DTX.clearRecord();
    return false;
  }
  b.DTS.INDICE = d.code;
  b.DTS.CODIGO = std::string(value);
  if (access.DTS.tryFetch("DTSLLAVE") == Level::Benign) return true;
  access.DTS.clearRecord();
  return false;
}

void ClassifierFields::describe(std::size_t dimension) {
  Dimension& d = dimensions_[dimension];
  const std::string value = clip(layout_.dimensions[dimension].column->str());
  // The answer is not tested: after a miss the record is clear, so the description becomes empty.
  findValue(dimension, value);
  const qb40::Buffers& b = qb40::buffers();
  d.description = d.source != 0 ? b.DTX.DESCRIPCION.str() : b.DTS.DESCRIPCION.str();
}

bool ClassifierFields::chooseValue(std::size_t dimension) {
  qb40::Buffers& b = qb40::buffers();
  const Dimension& d = dimensions_[dimension];
  const std::string value = clip(layout_.dimensions[dimension].column->str());
  GLO::INDICE = d.code;
  ui::ThreadState& state = ui::threadState();
  state.GlobalRequest = ui::Request::Select;
  if (d.source != 0) {
    b.DTX.COMPANIA = GLO::CIAUSR.get().str();
    b.DTX.INDICE = d.code;
    b.DTX.CODIGO = value;
    tova0::BRWDTX();
  } else {
    b.DTS.INDICE = d.code;
    b.DTS.CODIGO = value;
    tova0::BRWDTS();
  }
  // Without a completed choice the row's column keeps the value it had.
  if (state.GlobalResponse != ui::Response::Completed) return false;
  *layout_.dimensions[dimension].column = d.source != 0 ? b.DTX.CODIGO.str() : b.DTS.CODIGO.str();
  return true;
}

// The type is read from the TRA buffer at the time of the call, so rules loaded for one type match
// nothing once the buffer holds another. With a rule {"EA", "CCOSTO"} and "EA" in the buffer,
// "Ccosto" gives true.
bool ClassifierFields::requiredByTransaction(std::string_view code) const {
  const std::string trans = clip(qb40::buffers().TRA.TRANS.str());
  const std::string wanted = upper(clip(code));
  for (const Rule& rule : rules_) {
    if ((companyWide_ || rule.trans == trans) && rule.code == wanted) return true;
  }
  return false;
}

// Reads the parent from GLO::INDICE and leaves there the code of the last child visited, so a
// caller that needs the parent afterwards must set it again. Only direct children are filled;
// their own children are not followed.
void ClassifierFields::VerificarDependenciaDimension(std::string_view parentValue) {
  qb40::Buffers& b = qb40::buffers();
  qb40::Managers& access = qb40::managers();
  b.TRC.COMPANIA = companyOfUser();
  b.TRC.INDICE = clip(GLO::INDICE.str());
  // Clearing after a miss empties INDJERARQUIA, so a classifier without a TRC row is treated as
  // having no hierarchy.
  if (access.TRC.tryFetch("TRCLLAVE") != Level::Benign) access.TRC.clearRecord();
  if (clip(b.TRC.INDJERARQUIA.str()) != "1") return;

  db::TableManager& links = access.DTUP;
  const std::string statement = "SELECT * FROM DTUP WHERE DTUP.COMPANIA = " + drom::FNSQLFMT(companyOfUser()) +
                                " AND " + "DTUP.INDICEPAPA = " + drom::FNSQLFMT(clip(GLO::INDICE.str())) + " AND " +
                                "DTUP.CODIGOPAPA = " + drom::FNSQLFMT(clip(parentValue));
  if (links.sql(statement) != Level::Benign) {
    // The parent rule finds no children; the form goes on.
    ui::message(links.fileError(), {}, ui::Icon::Exclamation);
    ui::copyToClipboard(statement);
    ui::message(statement, {}, ui::Icon::Exclamation);
    return;
  }
  std::vector<qb40::DTUPRecord> children;
  while (links.next() == Level::Benign) children.push_back(b.DTUP);
  // When several links name the same child, the last one read stands.
  for (const qb40::DTUPRecord& child : children) {
    GLO::INDICE = clip(child.INDICEHIJO.str());
    if (clip(drom::VERDTR(clip(GLO::INDICE.str()), 0)).empty()) continue;
    if (!requiredByTransaction(child.INDICEHIJO.str())) continue;
    // Reading the links has moved the buffer past this row; AsignarDimensionHija takes its link
    // from there, so it is put back.
    b.DTUP = child;
    AsignarDimensionHija();
  }
}

// Overwrites whatever the child's column held. The DTR buffer must already hold the child's
// definition, as the VERDTR call in the loop above ensures.
void ClassifierFields::AsignarDimensionHija() {
  const qb40::DTUPRecord& link = qb40::buffers().DTUP;
  const auto dimension = dimensionOf(link.INDICEHIJO.str());
  if (!dimension || layout_.dimensions[*dimension].column == nullptr) return;
  *layout_.dimensions[*dimension].column = clip(link.CODIGOHIJO.str());
  Dimension& d = dimensions_[*dimension];
  enable(layout_.dimensions[*dimension], true);
  d.code = clip(link.INDICEHIJO.str());
  d.source = qb40::buffers().DTR.INDCIA;
  describe(*dimension);
}

void ClassifierFields::describeAgain(std::string code) {
  // The DTR buffer may hold a child's definition by now: read this one's
  // again, so the value is described from its own table.
  GLO::INDICE = code;
  drom::VERDTR(code, 0);
  // Set again so that DescribirDimension, and the child look-up callers run next, start from this
  // code whatever VERDTR left there.
  GLO::INDICE = code;
  DescribirDimension();
}

void ClassifierFields::restoreRequest() {
  form_->request = openedWith_;
  form_->Reset();
}

// An empty value in an entry that is not required passes unchecked. Otherwise a value that is
// found is accepted as typed, and one that is not opens the list; leaving the list without a
// choice puts the focus back on the entry and answers Notify.
Level ClassifierFields::dimensionEntered(std::size_t dimension) {
  const Dimension& d = dimensions_[dimension];
  const ClassifierControls& controls = layout_.dimensions[dimension];
  const std::string value = clip(controls.column->str());
  if (!d.code.empty() && (!value.empty() || required(controls.entry))) {
    GLO::INDICE = d.code;
    if (!findValue(dimension, value) && !chooseValue(dimension)) {
      window().select(controls.entry);
      return Level::Notify;
    }
    describeAgain(d.code);
    // The column is read again because the list may have replaced the typed value.
    VerificarDependenciaDimension(clip(controls.column->str()));
  }
  restoreRequest();
  return Level::Benign;
}

// The list's outcome is not tested: after a cancel the column is unchanged, and the same value is
// described and its children filled again.
void ClassifierFields::dimensionPressed(std::size_t dimension) {
  const Dimension& d = dimensions_[dimension];
  if (d.code.empty()) return;
  chooseValue(dimension);
  describeAgain(d.code);
  VerificarDependenciaDimension(clip(layout_.dimensions[dimension].column->str()));
  form_->Reset(true);
  form_->request = openedWith_;
  form_->Reset();
}

// Follows the pattern of dimensionEntered, but the list is opened through the form's numbered run.
// The name is refreshed on both outcomes, so an unknown key left in the column shows no name.
Level ClassifierFields::thirdPartyEntered() {
  Text<20>& column = *layout_.thirdParty.column;
  Level level = Level::Benign;
  if (!clip(column.str()).empty() || required(layout_.thirdParty.entry)) {
    if (!readThirdParty(clip(column.str()))) {
      qb40::buffers().PRO.IDTERCERO = column.str();
      if (form_->Run(layout_.thirdPartyLookup, ui::Request::Select) == ui::Response::Completed) {
        column = qb40::buffers().PRO.IDTERCERO.str();
      } else {
        window().select(layout_.thirdParty.entry);
        level = Level::Notify;
      }
    }
  }
  describeThirdParty();
  form_->Reset();
  return level;
}

void ClassifierFields::thirdPartyPressed() {
  Text<20>& column = *layout_.thirdParty.column;
  qb40::buffers().PRO.IDTERCERO = column.str();
  if (form_->Run(layout_.thirdPartyLookup, ui::Request::Select) == ui::Response::Completed) {
    column = qb40::buffers().PRO.IDTERCERO.str();
  }
  describeThirdParty();
  form_->Reset(true);
}

// Controls without a name in the layout are passed over before the event's field is compared. An
// entry answers with the result of its check, while a button answers Notify whatever was chosen.
std::optional<Level> ClassifierFields::accepted() {
  for (std::size_t i = 0; i < layout_.dimensions.size(); ++i) {
    const ClassifierControls& controls = layout_.dimensions[i];
    if (controls.column == nullptr) continue;
    if (!controls.entry.empty() && form_->fieldIs(controls.entry)) return dimensionEntered(i);
    if (!controls.button.empty() && form_->fieldIs(controls.button)) {
      dimensionPressed(i);
      return Level::Notify;
    }
  }
  if (layout_.thirdParty.column != nullptr) {
    if (!layout_.thirdParty.entry.empty() && form_->fieldIs(layout_.thirdParty.entry)) return thirdPartyEntered();
    if (!layout_.thirdParty.button.empty() && form_->fieldIs(layout_.thirdParty.button)) {
      thirdPartyPressed();
      return Level::Notify;
    }
  }
  return std::nullopt;
}

}  // namespace velt1::transactions
