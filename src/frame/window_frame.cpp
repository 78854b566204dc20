/*
 * Holds what window and report procedures share: rights, control and field security, translation,
 * table handling and the two alert keys, all applied to the manager passed in. Controls, fields,
 * lists and tables are registered first, and later steps walk those collections. checkRights
 * stores rights_, which hideButtonsByRights and linkByRights read, so it must run before them;
 * linkByRights also looks at which buttons are hidden, so it belongs after the steps that hide
 * them. secureControls and secureFields fill the queues that defineSecurity hands to the editor.
 */
#include "frame/window_frame.h"

#include <string>

#include "components/nuv40/globals.h"
#include "frame/library.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/ui/error_class.h"
#include "platform/ui/message.h"
#include "platform/ui/translator.h"
#include "platform/ui/window.h"

namespace velt1::frame {
namespace {

constexpr std::string_view kSecurityEditor = "NUV045";
constexpr std::string_view kLibrary = "VELT1";

std::string application() { return clip(NUV::APLICACION.get().str()); }

}  // namespace

FrameCore::FrameCore(ui::WindowManager& manager, std::string_view label) : manager_(manager), name_(label) {}

FrameCore::~FrameCore() = default;

void FrameCore::secure(std::initializer_list<std::string_view> controls) {
  for (std::string_view control : controls) secured_.emplace_back(control);
}

void FrameCore::secureFields(std::string_view table, std::initializer_list<SecuredField> fields) {
  fieldTable_ = table;
  securedFields_.assign(fields.begin(), fields.end());
}

void FrameCore::addBrowse(ui::BrowseClass& browse, const BrowseButtons& buttons) {
  // Only a pointer to the list is kept, so the browse must outlive this object. Its sort header is
  // created here, started by startSortHeaders and ended by closeTables.
  lists_.push_back({&browse, buttons, std::make_unique<ui::SortHeaderClass>(manager_, browse)});
}

void FrameCore::openTable(db::TableManager& table) {
  table.open();
  tables_.push_back(&table);
}

void FrameCore::openRelated(std::string_view prefix) {
  qb40::openRelated(prefix);
  related_.emplace_back(prefix);
}

void FrameCore::nameProcedure() {
  if (ui::ErrorClass* errors = GlobalErrors()) errors->SetProcedureName(name_.display);
}

void FrameCore::useErrorManager() {
  // Procedures run on threads of their own: their table managers report
  // through the error manager in force.
  if (ui::ErrorClass* errors = GlobalErrors()) ui::bindThreadErrors(*errors);
}

void FrameCore::translate() {
  const ui::TranslatorClass* translator = GlobalTranslator();
  if (translator == nullptr) return;
  ui::Window& window = manager_.window();
  window.setTitle(translator->Translate(window.title()));
  for (ui::Control& control : window.controls()) {
    if (!control.state.text.empty()) control.state.text = translator->Translate(control.state.text);
  }
}

bool FrameCore::checkRights() {
  NUV::PROCESO.set(name_.display);
  const nuv40::Verification answer =
      nuv40::O_VERIFI(clip(NUV::USUARIO.get().str()), application(), name_.display);
  // The rights are taken from the answer: another window's check on another
  // thread cannot change what this one decides.
  rights_ = answer.allowed != 0 ? answer.rights : nuv40::Rights{};
  return answer.allowed != 0;
}

void FrameCore::linkBrowseButtons() {
  for (ListEntry& list : lists_) {
    if (!list.buttons.select.empty()) list.browse->SetSelectButton(list.buttons.select);
    if (list.buttons.updates()) {
      list.browse->SetUpdateButtons(list.buttons.insert, list.buttons.change, list.buttons.remove,
                                    list.buttons.procedure);
    }
  }
}

void FrameCore::hideButtonsByRights() {
  // When the rights add up to zero the buttons are left as they are; only a mixed or full set of
  // rights decides their visibility.
  if (rightsSum() == 0) return;
  ui::Window& window = manager_.window();
  const auto show = [&window](std::string_view button, std::uint8_t right) {
    if (button.empty()) return;
    // Hidden first and shown again only with the right, so a granted right also reveals a button
    // that was hidden before. Security that hides a button must therefore come after this step.
    window.hide(button);
    if (right != 0) window.unhide(button);
  };
  for (const ListEntry& list : lists_) {
    if (!list.buttons.updates()) continue;
    show(list.buttons.insert, rights_.A_ADI);
    show(list.buttons.change, rights_.A_MOD);
    show(list.buttons.remove, rights_.A_BOR);
  }
}

void FrameCore::secureControls() {
  controls_.free();
  const std::string on = nuv40::LEERSPR(application(), name_.display);
  ui::Window& window = manager_.window();
  const std::string group = NUV::GRUPO.get().str();
  for (const std::string& control : secured_) {
    // Each control is queued before the switch is tested, so the security editor can list them
    // even while control security is off.
    controls_.buffer().NOMBRECONTROL = control;
    controls_.add();
    if (on != "1") continue;
    const std::string code = nuv40::LEERSCC(application(), name_.display, control, group);
    // Missing characters read as blanks. "1D" disables the control, "1" alone hides it, and "2X"
    // disables it only when a record is being changed.
    const char first = code.empty() ? ' ' : code[0];
    const char second = code.size() < 2 ? ' ' : code[1];
    if (first == '1') {
      if (second == 'D' || second == 'd') window.disable(control);
      else window.hide(control);
    } else if (first == '2' && manager_.request == ui::Request::Change && second != ' ') {
      window.disable(control);
    }
  }
}

namespace {

// A switch is on when its character is "1".
bool on(const std::string& text, std::size_t at) { return at < text.size() && text[at] == '1'; }

// A group switch reads as the number 0 unless it is a digit 1 to 9.
bool readsAsZero(const std::string& text, std::size_t at) {
  return at >= text.size() || text[at] < '1' || text[at] > '9';
}

}  // namespace

// False means the form is closed to the user; true covers everything else, including no fields and
// field security switched off. The queue is filled before the switches are read, so the editor has
// the fields in those cases too.
bool FrameCore::secureFields() {
  fields_.free();
  if (securedFields_.empty()) return true;
  const std::string table = clip(fieldTable_);
  for (const SecuredField& field : securedFields_) {
    fields_.buffer().NOMBRECAMPO = clip(field.field);
    fields_.buffer().ARCHIVO = table;
    fields_.add();
  }
  // Characters 19 to 21: fields on, by group, forms closed.
  const std::string switches = nuv40::LEERSFL(table, 0);
  // Offsets count from 0, so character 21 is offset 20. It is tested before the fields switch, so
  // a closed form stays closed even with field security off.
  if (on(switches, 20)) return false;
  if (!on(switches, 18)) return true;
  const std::string group = readsAsZero(switches, 19) ? std::string() : NUV::GRUPO.get().str();
  ui::Window& window = manager_.window();
  for (const SecuredField& field : securedFields_) {
    // A prompt of 20, then disabled, not required, required, hidden,
    // disabled on change.
    const std::string rule = nuv40::LEERSFC(table, clip(field.field), group);
    const std::string prompt = cutCodePoints(rule, 20);
    // The prompt is 20 characters but may be more bytes, so the flags start at its byte size: with
    // one two-byte letter in it they start at offset 21. A shorter rule leaves no flags, and on()
    // then reads each as off.
    const std::string flags = rule.substr(prompt.size());
    if (!clip(prompt).empty()) window.setText(field.prompt, clip(prompt));
    if (manager_.request == ui::Request::Change && on(flags, 4)) window.disable(field.entry);
    // Only the first flag that is on applies, in this order: hidden, disabled, not required,
    // required. Disabling on change, above, is decided separately.
    if (on(flags, 3)) window.hide(field.entry);
    else if (on(flags, 0)) window.disable(field.entry);
    else if (on(flags, 1)) window.setRequired(field.entry, false);
    else if (on(flags, 2)) window.setRequired(field.entry, true);
  }
  return true;
}

bool FrameCore::isHidden(std::string_view control) const {
  const int number = manager_.window().number(control);
  // Number 0 stands for a control the window does not have, which counts as not hidden.
  return number != 0 && manager_.window().isHidden(number);
}

// Works in two passes, because one hidden button in any list with update buttons affects the popup
// menus of all such lists; the first pass has to finish before the second acts.
void FrameCore::linkByRights() {
  bool buttonHidden = false;
  for (const ListEntry& list : lists_) {
    if (!list.buttons.updates()) continue;
    for (std::string_view button : {list.buttons.insert, list.buttons.change, list.buttons.remove}) {
      if (!button.empty() && isHidden(button)) buttonHidden = true;
    }
  }
  const bool rightMissing = rights_.A_ADI == 0 || rights_.A_MOD == 0 || rights_.A_BOR == 0;
  for (ListEntry& list : lists_) {
    if (!list.buttons.updates()) continue;
    ui::BrowseClass& browse = *list.browse;
    // With insert and delete allowed but not change, only ChangeControl is cleared. Rights that
    // are all zero clear nothing here, yet still count as missing for the popup below.
    if (rightsSum() > 0) {
      if (rights_.A_ADI == 0) browse.InsertControl = 0;
      if (rights_.A_MOD == 0) browse.ChangeControl = 0;
      if (rights_.A_BOR == 0) browse.DeleteControl = 0;
    }
    if (buttonHidden || rightMissing) browse.Popup.Kill();
    if (isHidden(list.buttons.insert)) browse.InsertControl = 0;
    if (isHidden(list.buttons.change)) browse.ChangeControl = 0;
    if (isHidden(list.buttons.remove)) browse.DeleteControl = 0;
  }
}

void FrameCore::startSortHeaders() {
  for (ListEntry& list : lists_) list.sortHeader->Init();
}

void FrameCore::closeTables() {
  for (db::TableManager* table : tables_) table->close();
  for (const std::string& prefix : related_) qb40::closeRelated(prefix);
  // Emptying both collections keeps a second call from closing the same tables twice.
  tables_.clear();
  related_.clear();
  for (ListEntry& list : lists_) list.sortHeader->Kill();
}

void FrameCore::clearProcedureName() {
  if (ui::ErrorClass* errors = GlobalErrors()) errors->ClearProcedureName();
}

void FrameCore::alertSecurityKey() { manager_.window().alert(ui::kAltF12); }

void FrameCore::alertDocumentationKey() { manager_.window().alert(ui::kAltF11); }

Level FrameCore::takeAlertKey(ui::KeyCode key) {
  if (key == ui::kAltF11) showDocumentation();
  // Only the security key can return something other than Benign; the documentation key leaves the
  // result unchanged.
  if (key == ui::kAltF12) return defineSecurity();
  return Level::Benign;
}

void FrameCore::showDocumentation() {
  nuv40::O_TRAERTF(clip(name_.documentation), application(), kLibrary, name_.display);
}

// Needs an explicit Yes, since Cancel is the default button, and then a right to the security
// editor itself, not just to this procedure. Failing either gives Notify and the editor is not
// opened.
Level FrameCore::defineSecurity() {
  const std::string question = "Define Seguridad en VELT1| para el Procedimiento :| ? " + name_.display;
  const std::string caption = std::string(kLibrary) + " VERSION " + clip(NUV::CNFOPCION.get().str());
  const unsigned answer = ui::message(question, caption, ui::Icon::Exclamation,
                                      ui::kButtonYes | ui::kButtonCancel, ui::kButtonCancel);
  if (answer != ui::kButtonYes) return Level::Notify;
  // NUV:PROCESO is shared, so it is set again in case another procedure has written its own name
  // there since checkRights.
  NUV::PROCESO.set(name_.display);
  if (nuv40::O_VERIFI(clip(NUV::USUARIO.get().str()), application(), kSecurityEditor).allowed == 0) {
    return Level::Notify;
  }
  // The editor gets the queues as secureControls and secureFields last filled them, so those must
  // have run for it to list anything.
  nuv40::NUV045(controls_, fields_);
  return Level::Benign;
}

}  // namespace velt1::frame
