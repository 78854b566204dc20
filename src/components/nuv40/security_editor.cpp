// The security editor of one procedure (NUV:PROCESO): per group, the codes
// of its securable controls and its control-level switch, and the rules of
// its securable fields with the switches of their table. What it stores is
// what LEERSPR, LEERSCC, LEERSFL and LEERSFC answer from then on.
#include <string>
#include <vector>

#include "components/nuv40/globals.h"
#include "components/nuv40/security_admin.h"
#include "interfaces/nuv40.h"
#include "platform/core/text.h"
#include "platform/ui/control_def.h"
#include "platform/ui/memory_list_source.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::nuv40 {
namespace {

using Kind = ui::ControlKind;

// Stands in when NUV::APLICACION is blank, so that the switches and codes still have an
// application to be stored under.
constexpr std::string_view kApplicationFallback = "VELT1";
constexpr std::string_view kCaption = "Seguridad";

// The order of the columns is the order of the cells that NUV045 builds for each row; change both
// together. The same holds for kFieldColumns.
constexpr ui::ListColumnDef kControlColumns[] = {{.header = "Control", .picture = "@s40"},
                                                 {.header = "Codigo", .picture = "@s2"}};
constexpr ui::ListColumnDef kFieldColumns[] = {{.header = "Campo", .picture = "@s40"},
                                               {.header = "Archivo", .picture = "@s10"},
                                               {.header = "Regla", .picture = "@s25"}};
// Entries and check boxes have no name of their own here; TakeAccepted knows them by "?" and their
// variable, as in "?LOC:Grupo". Each .use needs a binding of the same name in NUV045, and each
// .parent the name of a sheet or tab in this table.
constexpr ui::ControlDef kControls[] = {
    {.kind = Kind::Prompt, .text = "Procedimiento :"},
    {.kind = Kind::String, .name = "?Proceso"},
    {.kind = Kind::Prompt, .text = "Grupo :"},
    {.kind = Kind::Entry, .use = "LOC:Grupo", .picture = "@s4", .tip = "Grupo de usuarios; en blanco: todos"},
    {.kind = Kind::Sheet, .name = "?Hojas"},
    {.kind = Kind::Tab, .name = "?TabControles", .text = "Controles", .parent = "?Hojas"},
    {.kind = Kind::Check, .text = "Seguridad de controles activa", .use = "LOC:Activa", .parent = "?TabControles"},
    {.kind = Kind::List, .name = "?Controles", .parent = "?TabControles", .columns = kControlColumns, .rows = 12},
    {.kind = Kind::Prompt, .text = "Codigo :", .parent = "?TabControles"},
    {.kind = Kind::Entry,
     .use = "LOC:Codigo",
     .picture = "@s2",
     .tip = "1D deshabilita, 1 oculta, 2 deshabilita al cambiar",
     .parent = "?TabControles"},
    {.kind = Kind::Button, .name = "?AsignarCodigo", .text = "&Asignar Codigo", .parent = "?TabControles"},
    {.kind = Kind::Tab, .name = "?TabCampos", .text = "Campos", .parent = "?Hojas"},
    {.kind = Kind::List, .name = "?Campos", .parent = "?TabCampos", .columns = kFieldColumns, .rows = 8},
    {.kind = Kind::Prompt, .text = "Texto :", .parent = "?TabCampos"},
    {.kind = Kind::Entry, .use = "LOC:Texto", .picture = "@s20", .parent = "?TabCampos"},
    {.kind = Kind::Check, .text = "Deshabilitado", .use = "LOC:Deshabilitado", .parent = "?TabCampos"},
    {.kind = Kind::Check, .text = "No requerido", .use = "LOC:NoRequerido", .parent = "?TabCampos"},
    {.kind = Kind::Check, .text = "Requerido", .use = "LOC:Requerido", .parent = "?TabCampos"},
    {.kind = Kind::Check, .text = "Oculto", .use = "LOC:Oculto", .parent = "?TabCampos"},
    {.kind = Kind::Check, .text = "Deshabilitado al cambiar", .use = "LOC:NoModifica", .parent = "?TabCampos"},
    {.kind = Kind::Button, .name = "?AsignarRegla", .text = "Asignar &Regla", .parent = "?TabCampos"},
    {.kind = Kind::Check, .text = "Seguridad de campos activa", .use = "LOC:CamposActivos", .parent = "?TabCampos"},
    {.kind = Kind::Check, .text = "Reglas por grupo", .use = "LOC:PorGrupo", .parent = "?TabCampos"},
    {.kind = Kind::Check, .text = "Formularios cerrados", .use = "LOC:Cerrado", .parent = "?TabCampos"},
    {.kind = Kind::Button, .name = "?GrabarArchivo", .text = "Grabar &Archivo", .parent = "?TabCampos"},
    {.kind = Kind::Button, .name = "?Close", .text = "&Salir"},
};
constexpr ui::WindowDef kWindow{.title = "Seguridad por Procedimiento", .controls = kControls};

// The name comes from the caller's queue; the code is filled in by readCodes for the group
// entered.
struct ControlRow {
  std::string name;
  std::string code;
};
// Table and name together identify a field's rule, while the switches belong to the table alone.
struct FieldRow {
  std::string name;
  std::string table;
  std::string rule;
};

// The window's variables.
struct Locals {
  Text<4> grupo;
  // Check boxes are bound to texts that hold "1" when ticked and "0" when not; flag() makes that
  // form.
  std::string activa = "0";
  Text<2> codigo;
  Text<20> texto;
  std::string deshabilitado = "0", noRequerido = "0", requerido = "0", oculto = "0", noModifica = "0";
  std::string camposActivos = "0", porGrupo = "0", cerrado = "0";
};

std::string flag(bool on) { return on ? "1" : "0"; }

// Works on rows, variables and list sources that NUV045 owns, through references. A list position
// is used directly as an index into controls_ or fields_, so the vectors must keep the order in
// which the lists show them.
class Editor : public ui::WindowManager {
 public:
  Editor(ui::Window& window, Locals& locals, std::vector<ControlRow>& controls, std::vector<FieldRow>& fields,
         ui::MemoryListSource& controlRows, ui::MemoryListSource& fieldRows)
      : WindowManager(window),
        locals_(locals),
        controls_(controls),
        fields_(fields),
        controlRows_(controlRows),
        fieldRows_(fieldRows),
        application_(clip(NUV::APLICACION.get().str())),
        procedure_(clip(NUV::PROCESO.get().str())) {
    if (application_.empty()) application_ = kApplicationFallback;
  }

  Level Init() override {
    // Nothing is read from the store when the base class cannot start; its level goes back as it
    // came.
    if (const Level level = WindowManager::Init(); level != Level::Benign) return level;
    window().setText("?Proceso", procedure_);
    locals_.activa = flag(LEERSPR(application_, procedure_) == "1");
    // With no securable fields the tab would have nothing to work on; selectedField then gives
    // null and the field methods return early.
    if (fields_.empty()) window().hide("?TabCampos");
    // The group is still blank at this point, so the lists first show the codes and rules for
    // every group.
    readCodes();
    readTableSwitches();
    return Level::Benign;
  }

  // The editor's own work is done first; the base class then gets the event in every case, handled
  // here or not.
  Level TakeAccepted() override {
    if (fieldIs("?LOC:Grupo")) {
      // The group is part of the key of codes and rules alike, so both lists and the rule under
      // edit are read again. The table's switches do not depend on it and are left alone.
      readCodes();
      readRule();
    } else if (fieldIs("?LOC:Activa")) {
      // Stored as soon as the box is clicked, while codes, rules and table switches wait for their
      // buttons.
      report(setSecuritySwitch(application_, procedure_, locals_.activa == "1"));
    } else if (fieldIs("?AsignarCodigo")) {
      assignCode();
    } else if (fieldIs("?AsignarRegla")) {
      assignRule();
    } else if (fieldIs("?GrabarArchivo")) {
      saveTableSwitches();
    } else if (fieldIs("?Close")) {
      close(ui::Response::Completed);
    }
    return WindowManager::TakeAccepted();
  }

  Level TakeNewSelection() override {
    if (fieldIs("?Campos")) {
      // Choosing another field overwrites the editing controls with what is stored; changes not
      // yet assigned are lost.
      readRule();
      readTableSwitches();
    }
    return WindowManager::TakeNewSelection();
  }

 private:
  std::string group() const { return clip(locals_.grupo.str()); }

  // What a user of the group gets: its own code, else the one for every
  // group.
  void readCodes() {
    for (ControlRow& row : controls_) row.code = LEERSCC(application_, procedure_, row.name, group());
    // Clipped, so a rule of blanks shows as an empty cell.
    for (FieldRow& row : fields_) row.rule = clip(LEERSFC(row.table, row.name, group()));
    Reset(true);
  }

  // Null when the list is empty or its position lies outside the rows. The pointer leads into
  // fields_, which is not resized while the editor exists.
  const FieldRow* selectedField() const {
    const std::size_t at = fieldRows_.position();
    return at < fields_.size() ? &fields_[at] : nullptr;
  }

  // A rule is 20 characters of text followed by five flags, each '1' for on. "Nombre", 14 blanks
  // and "10100" gives the text "Nombre" with LOC:Deshabilitado and LOC:Requerido ticked and the
  // other three clear.
  void readRule() {
    const FieldRow* field = selectedField();
    if (field == nullptr) return;
    const std::string rule = LEERSFC(field->table, field->name, group());
    // Cut by characters, not bytes: "Año" and 17 blanks take 21 bytes, and the size of the cut
    // text then gives the byte at which the flags begin.
    const std::string prompt = cutCodePoints(rule, 20);
    const std::string flags = rule.substr(prompt.size());
    // A rule that is too short, or empty, reads as "0" for each flag it lacks.
    const auto at = [&flags](std::size_t i) { return flag(i < flags.size() && flags[i] == '1'); };
    locals_.texto = clip(prompt);
    locals_.deshabilitado = at(0);
    locals_.noRequerido = at(1);
    locals_.requerido = at(2);
    locals_.oculto = at(3);
    locals_.noModifica = at(4);
    window().display();
  }

  void readTableSwitches() {
    const FieldRow* field = selectedField();
    if (field == nullptr) return;
    const std::string switches = LEERSFL(field->table, 0);
    // Positions count from 0, and an answer too short to reach one counts as off.
    const auto at = [&switches](std::size_t i) { return flag(i < switches.size() && switches[i] == '1'); };
    locals_.camposActivos = at(18);
    // This position holds a digit rather than a plain yes or no: '1' to '9' tick the box, while
    // '0' or anything else leaves it clear.
    locals_.porGrupo = flag(switches.size() > 19 && switches[19] >= '1' && switches[19] <= '9');
    locals_.cerrado = at(20);
    window().display();
  }

  void assignCode() {
    const std::size_t at = controlRows_.position();
    // Also true for an empty list, where no position is valid.
    if (at >= controls_.size()) {
      ui::message("Seleccione un control", kCaption, ui::Icon::Exclamation);
      return;
    }
    const std::string code = locals_.codigo.str();
    // A blank code passes, since storing it removes the control's code. Otherwise the first
    // character decides: "1D" and "2" go on, "D1" and " 1" are refused. Testing for blank first
    // also ensures that code[0] exists.
    if (!clip(code).empty() && code[0] != '1' && code[0] != '2') {
      ui::message("El codigo empieza por 1 (ocultar o deshabilitar) o por 2 (deshabilitar al cambiar)", kCaption,
                  ui::Icon::Exclamation);
      return;
    }
    report(setSecurityCode(application_, procedure_, controls_[at].name, group(), code));
    // Read back even when storing failed, so the list shows what the store answers and not what
    // was typed.
    readCodes();
  }

  void assignRule() {
    const FieldRow* field = selectedField();
    if (field == nullptr) {
      ui::message("Seleccione un campo", kCaption, ui::Icon::Exclamation);
      return;
    }
    std::string rule = locals_.texto.str();
    // Filled up to 20 characters so that the flags start where readRule looks for them. Counting
    // characters gives "Año" 17 blanks, although it takes 4 bytes.
    for (std::size_t n = codePointCount(rule); n < 20; ++n) rule += ' ';
    // The order must match at(0) to at(4) in readRule, or the flags would change meaning between
    // storing and reading.
    for (const std::string* s : {&locals_.deshabilitado, &locals_.noRequerido, &locals_.requerido, &locals_.oculto,
                                 &locals_.noModifica}) {
      rule += *s == "1" ? '1' : '0';
    }
    // No text and no flag means no rule: the empty string makes setFieldRule remove it, where 20
    // blanks and "00000" would count as a rule of its own. The five flags are one byte each and
    // always present, so taking 5 from the size cannot go below zero.
    if (clip(rule.substr(0, rule.size() - 5)).empty() && rule.ends_with("00000")) rule.clear();
    report(setFieldRule(field->table, field->name, group(), rule));
    readCodes();
  }

  // The switches hold for the whole table, so saving them under one field changes them for every
  // field of that table.
  void saveTableSwitches() {
    const FieldRow* field = selectedField();
    if (field == nullptr) return;
    FieldSwitches switches;
    switches.fields = locals_.camposActivos == "1" ? '1' : '0';
    switches.byGroup = locals_.porGrupo == "1" ? '1' : '0';
    switches.closed = locals_.cerrado == "1" ? '1' : '0';
    report(setFieldSwitches(field->table, switches));
  }

  // Success shows nothing; only a failed store interrupts the user.
  static void report(const db::DbError& error) {
    if (!error.ok()) {
      ui::message("No se pudo grabar la seguridad|" + error.fileError, kCaption, ui::Icon::Stop);
    }
  }

  Locals& locals_;
  std::vector<ControlRow>& controls_;
  std::vector<FieldRow>& fields_;
  ui::MemoryListSource& controlRows_;
  ui::MemoryListSource& fieldRows_;
  std::string application_;
  std::string procedure_;
};

}  // namespace

void NUV045(ControlQueue& controlQueue, FieldQueue& fieldQueue) {
  std::vector<ControlRow> controls;
  // The queues are copied into plain rows and not written to; what the user changes goes to the
  // store and not back to the caller.
  for (std::size_t i = 0; i < controlQueue.records(); ++i) {
    controls.push_back({clip(controlQueue[i].NOMBRECONTROL.str()), {}});
  }
  std::vector<FieldRow> fields;
  for (std::size_t i = 0; i < fieldQueue.records(); ++i) {
    fields.push_back({clip(fieldQueue[i].NOMBRECAMPO.str()), clip(fieldQueue[i].ARCHIVO.str()), {}});
  }
  // Rows and variables are declared ahead of the window and the editor that refer to them, so they
  // are destroyed after both.
  Locals locals;
  // The names must be those of .use in kControls, letter for letter.
  ui::Window window(kWindow, ui::Bindings()
                                 .local("LOC:Grupo", locals.grupo)
                                 .local("LOC:Activa", locals.activa)
                                 .local("LOC:Codigo", locals.codigo)
                                 .local("LOC:Texto", locals.texto)
                                 .local("LOC:Deshabilitado", locals.deshabilitado)
                                 .local("LOC:NoRequerido", locals.noRequerido)
                                 .local("LOC:Requerido", locals.requerido)
                                 .local("LOC:Oculto", locals.oculto)
                                 .local("LOC:NoModifica", locals.noModifica)
                                 .local("LOC:CamposActivos", locals.camposActivos)
                                 .local("LOC:PorGrupo", locals.porGrupo)
                                 .local("LOC:Cerrado", locals.cerrado));
  ui::MemoryListSource controlRows = ui::listOf(controls, [](const ControlRow& row) {
    return std::vector<ui::ListCell>{{row.name}, {row.code}};
  });
  ui::MemoryListSource fieldRows = ui::listOf(fields, [](const FieldRow& row) {
    return std::vector<ui::ListCell>{{row.name}, {row.table}, {row.rule}};
  });
  window.setSource("?Controles", &controlRows);
  window.setSource("?Campos", &fieldRows);
  Editor editor(window, locals, controls, fields, controlRows, fieldRows);
  editor.Run();
}

}  // namespace velt1::nuv40
