// The classifier fields of an update form: the nine dimensions of cost and
// place and the third party that a row carries (a transaction line, a
// request item, a count row). Which of them the row must carry comes from
// the classifiers its transaction type requires (TRR); each value must be a
// value of its classifier (DTS, or DTX per company, as DTR says); the value
// of a hierarchical classifier (TRC:INDJERARQUIA "1") fills its children
// from the parent links (DTUP).
//
// A form builds one ClassifierFields over its window, the row's columns and
// the names of its controls, binds the descriptions into its window
// (bindDescriptions), runs CargarDimensionesTransaccion once before its
// window runs and hands its Accepted events to accepted():
//
//   ClassifierFields classifiers({.sheet = "?Sheet2", .dimensions = …,
//                                 .thirdParty = …, .thirdPartyLookup = 7});
//   classifiers.bindDescriptions(bindings);   // before the window is built
//   classifiers.attach(form);                 // once the form exists
//   Level TakeAccepted() override {
//     if (auto handled = classifiers.accepted()) return *handled;
//     …
//   }
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/level.h"
#include "platform/core/text.h"
#include "platform/ui/binding.h"
#include "platform/ui/request.h"
#include "platform/ui/window_manager.h"

namespace velt1::transactions {

// The codes of the nine dimensions in the classifier tables, and of the
// third party; compared in upper case.
inline constexpr std::array<std::string_view, 9> kDimensionCodes = {
    "Ubicacion", "Area", "Ccosto", "DePTO", "Grupo", "Subgrupo", "Proyecto", "Seccion", "Sucursal"};
inline constexpr std::string_view kThirdPartyCode = "Tercero";

// The index in kDimensionCodes of a classifier code, compared in upper case.
std::optional<std::size_t> dimensionOf(std::string_view code);

// One classifier on the form: the row's column and the controls that show
// it. `description` is the name the window's description string uses
// ("LOC:DESCCCOSTO"), bound by bindDescriptions.
struct ClassifierControls {
  Text<20>* column = nullptr;
  std::string_view entry{};
  std::string_view prompt{};
  std::string_view button{};
  std::string_view description{};
};

struct ClassifierLayout {
  // The sheet or tab that holds the classifier fields; disabled while the
  // transaction type requires none.
  std::string_view sheet{};
  // In the order of kDimensionCodes; a dimension the row lacks has no
  // column and is never used.
  std::array<ClassifierControls, 9> dimensions{};
  // The third party's column, entry and button, and the name of its name's
  // local (no column: the row carries none).
  ClassifierControls thirdParty{};
  // The number of the third party list in the form's numbered run.
  unsigned short thirdPartyLookup = 0;
  // The third party of the row's header, taken by a row whose third party
  // is empty when "Tercero" is required.
  std::function<std::string()> headerThirdParty{};
};

class ClassifierFields {
 public:
  explicit ClassifierFields(ClassifierLayout layout);
  // The form whose window shows the fields and whose numbered run opens the
  // third party list.
  void attach(ui::WindowManager& form) { form_ = &form; }

  // Adds the descriptions, and the third party's name, as locals of the
  // window's bindings.
  void bindDescriptions(ui::Bindings& bindings);
  // The name of the third party, kept when it was described.
  const Text<35>& thirdPartyName() const { return thirdPartyName_; }
  const Text<35>& description(std::size_t dimension) const { return dimensions_[dimension].description; }
  // The classifier code in use for a dimension (empty: not in use).
  const std::string& codeInUse(std::size_t dimension) const { return dimensions_[dimension].code; }

  // Sets the fields up from the transaction type in the TRA buffer: the
  // classifiers it requires become enabled and required, and are described.
  void CargarDimensionesTransaccion();
  // Sets the fields up from every classifier type of the company (TRC), for
  // forms that carry all of them (the physical count): each one DTR knows
  // becomes enabled and required, and is described.
  void CargarDimensionesCompania();
  // Makes the classifier in GLO:INDICE usable and describes the row's value.
  void DescribirDimension();
  // After a value of the classifier in GLO:INDICE was accepted, fills the
  // children of a hierarchical classifier required by the transaction type.
  void VerificarDependenciaDimension(std::string_view parentValue);
  // Fills one child from the parent link in the DTUP buffer.
  void AsignarDimensionHija();

  // The form's Accepted event on a classifier entry or button: the level to
  // answer, or nothing when the event is about another control.
  std::optional<Level> accepted();

 private:
  struct Dimension {
    std::string code;             // the classifier code in use
    long source = 0;              // DTR:INDCIA: not 0, values in DTX
    Text<35> description;
  };

  ui::Window& window() { return form_->window(); }
  bool required(std::string_view entry);
  void enable(const ClassifierControls& controls, bool enabled);
  // Reads the value's row (DTX or DTS by the source); false when none.
  bool findValue(std::size_t dimension, std::string_view value);
  // Primes the value list's buffer and runs it; true when a value was chosen.
  bool chooseValue(std::size_t dimension);
  void describe(std::size_t dimension);
  void describeThirdParty();
  bool readThirdParty(std::string_view key);
  bool requiredByTransaction(std::string_view code) const;
  Level dimensionEntered(std::size_t dimension);
  void dimensionPressed(std::size_t dimension);
  Level thirdPartyEntered();
  void thirdPartyPressed();
  void disableAll();
  void describeAgain(std::string code);
  void restoreRequest();

  ui::WindowManager* form_ = nullptr;
  ClassifierLayout layout_;
  ui::Request openedWith_ = ui::Request::None;
  std::array<Dimension, 9> dimensions_{};
  Text<35> thirdPartyName_;
  long rulesFound_ = 0;
  // The classifiers of the transaction type (TRR rows VERDTR knows).
  struct Rule {
    std::string trans;
    std::string code;
  };
  std::vector<Rule> rules_;
  // Set up from the company's classifiers: a child is filled whatever the
  // transaction type.
  bool companyWide_ = false;
};

}  // namespace velt1::transactions
