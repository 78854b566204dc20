/*
 * Builds the query window and edits a caller's vector of conditions through it.
 * QueryListVisual::Ask owns the working data: the input fields, the saved names and two row
 * sources that read the vectors live. QueryWindow reacts to accepted controls, changes those same
 * vectors by reference and moves the row positions to match. Checking, saving and loading are left
 * to the QueryListClass passed in, which stays const throughout. Ask clears the thread's global
 * request for the run and puts request and response back afterwards.
 */
#include "platform/ui/query_visual.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/text.h"
#include "platform/ui/error_class.h"
#include "platform/ui/memory_list_source.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_state.h"
#include "platform/ui/window.h"
#include "platform/ui/window_manager.h"

namespace velt1::ui {
namespace {

using Kind = ControlKind;

// The cells Ask builds for a condition follow this column order: field, operator, value.
constexpr ListColumnDef kConditionColumns[] = {
    {.header = "Campo", .picture = "@s30"},
    {.header = "Operador", .picture = "@s14"},
    {.header = "Valor", .picture = "@s40"},
};
constexpr ListColumnDef kSavedColumns[] = {
    {.header = "Nombre", .picture = "@s40"},
};
// Pairs of shown text and, after '#', the value kept in QBE:OPERADOR: "Mayor que" stores ">". The
// codes must be ones operatorOfCode knows, since add() falls back to Equal for an unknown one.
constexpr std::string_view kOperatorChoices =
    "Igual a|#=|Diferente de|#<>|Mayor que|#>|Menor que|#<|Comienza con|#BEGINS|Contiene|#CONTAINS";

// The fields as drop-list choices: each title stands for its column.
std::string fieldChoices(const QueryListClass& query) {
  std::string out;
  for (const QueryField& f : query.fields()) {
    // A blank title falls back to the column name, so the choice still has a text to show.
    std::string title = clip(f.title).empty() ? f.column : clip(f.title);
    // '|' separates the choices and a leading '#' marks a stored value, so neither may come from a
    // title: "A|B" over column X becomes "A/B|#X".
    std::replace(title.begin(), title.end(), '|', '/');
    if (title.front() == '#') title.front() = ' ';
    out += fmt::format("{}{}|#{}", out.empty() ? "" : "|", title, f.column);
  }
  return out;
}

std::vector<ControlDef> controlsFor(const QueryListClass& query, const std::string& fields) {
  // Only the group carries the flag; the controls for saved queries name it as their parent and
  // are hidden through it.
  const unsigned quick = query.quick() ? 0U : unsigned{kHidden};
  return {
      {.kind = Kind::Group, .name = "?QBE:Condicion", .text = "Condicion"},
      {.kind = Kind::Prompt, .text = "Campo :", .parent = "?QBE:Condicion"},
      {.kind = Kind::DropList, .use = "QBE:CAMPO", .picture = "@s30", .tip = "Campo de la lista que se compara",
       .choices = fields, .parent = "?QBE:Condicion"},
      {.kind = Kind::Prompt, .text = "Operador :", .parent = "?QBE:Condicion"},
      {.kind = Kind::DropList, .use = "QBE:OPERADOR", .picture = "@s14", .choices = kOperatorChoices,
       .parent = "?QBE:Condicion"},
      {.kind = Kind::Prompt, .text = "Valor :", .parent = "?QBE:Condicion"},
      {.kind = Kind::Entry, .use = "QBE:VALOR", .picture = "@s60", .tip = "Valor con que se compara el campo",
       .parent = "?QBE:Condicion"},
      {.kind = Kind::Button, .name = "?QBE:Agregar", .text = "A&gregar", .parent = "?QBE:Condicion"},
      {.kind = Kind::List, .name = "?QBE:Condiciones", .columns = kConditionColumns, .rows = 6},
      {.kind = Kind::Button, .name = "?QBE:Quitar", .text = "&Quitar"},
      {.kind = Kind::Button, .name = "?QBE:Limpiar", .text = "&Limpiar"},
      {.kind = Kind::Group, .name = "?QBE:Guardadas", .text = "Consultas Guardadas", .flags = quick},
      {.kind = Kind::Prompt, .text = "Nombre :", .parent = "?QBE:Guardadas"},
      {.kind = Kind::Entry, .use = "QBE:NOMBRE", .picture = "@s40", .tip = "Nombre con que se guarda la consulta",
       .parent = "?QBE:Guardadas"},
      {.kind = Kind::List, .name = "?QBE:Consultas", .parent = "?QBE:Guardadas", .columns = kSavedColumns, .rows = 5},
      {.kind = Kind::Button, .name = "?QBE:Guardar", .text = "&Guardar", .tip = "Guarda las condiciones con ese nombre",
       .parent = "?QBE:Guardadas", .icon = query.saveIcon()},
      {.kind = Kind::Button, .name = "?QBE:Cargar", .text = "&Cargar", .tip = "Trae las condiciones de la consulta elegida",
       .parent = "?QBE:Guardadas", .icon = query.loadIcon()},
      {.kind = Kind::Button, .name = "?OK", .text = "&Aceptar", .flags = kDefaultButton},
      {.kind = Kind::Button, .name = "?Cancel", .text = "&Cancelar"},
  };
}

// The variables bound to the entry controls. The operator starts at the code of Equal, so add()
// has a valid one even if the person never opens that list.
struct Fields {
  std::string campo;
  std::string operador = "=";
  std::string valor;
  std::string nombre;
};

// Holds references to locals of Ask and must not outlive that call. The vectors are changed in
// place because the row sources read the same objects.
class QueryWindow : public WindowManager {
 public:
  QueryWindow(Window& window, const QueryListClass& query, std::vector<QueryCondition>& conditions, Fields& fields,
              MemoryListSource& conditionRows, MemoryListSource& savedRows, std::vector<std::string>& names)
      : WindowManager(window),
        query_(query),
        conditions_(conditions),
        fields_(fields),
        conditionRows_(conditionRows),
        savedRows_(savedRows),
        names_(names) {}

  // The edit comes first, then the refresh, then the base class gets the event. On ?OK a value
  // still typed is added as a condition; if add() refuses it, Notify is returned before the base
  // class sees the button. A refused ?QBE:Agregar carries on, as add() has already told the person
  // why.
  Level TakeAccepted() override {
    if (fieldIs("?QBE:Agregar")) add();
    else if (fieldIs("?QBE:Quitar")) removeSelected();
    else if (fieldIs("?QBE:Limpiar")) conditions_.clear();
    else if (fieldIs("?QBE:Guardar")) save();
    else if (fieldIs("?QBE:Cargar") || fieldIs("?QBE:Consultas")) load();
    else if (fieldIs("?OK") && !clip(fields_.valor).empty() && !add()) return Level::Notify;
    window().display();
    return WindowManager::TakeAccepted();
  }

 private:
  void notify(const std::string& text) {
    if (ErrorClass* errors = query_.errors()) errors->ThrowMessage(ErrorId::Notice, text);
    else message(text, kQueryTitle, Icon::Exclamation);
  }

  // Returns false when Check refuses the condition; the typed value then stays in place to be
  // corrected and the list is unchanged.
  bool add() {
    const std::optional<QueryOperator> op = operatorOfCode(clip(fields_.operador));
    QueryCondition c{clip(fields_.campo), op.value_or(QueryOperator::Equal), clip(fields_.valor)};
    if (const std::string why = query_.Check(c); !why.empty()) {
      notify(why);
      window().select("?QBE:VALOR");
      return false;
    }
    conditions_.push_back(std::move(c));
    // Must follow the push, when size() - 1 is the index of the new condition.
    conditionRows_.setPosition(conditions_.size() - 1);
    // Emptying the value also keeps a following ?OK from adding the same condition a second time.
    fields_.valor.clear();
    window().select("?QBE:CAMPO");
    return true;
  }

  void removeSelected() {
    const std::size_t at = conditionRows_.position();
    // Covers the empty list too, where no position is valid.
    if (at >= conditions_.size()) return;
    conditions_.erase(conditions_.begin() + static_cast<std::ptrdiff_t>(at));
    // The selection keeps its index or moves to the new last row: removing index 2 of three
    // conditions gives min(2, 1) = 1.
    if (!conditions_.empty()) conditionRows_.setPosition(std::min(at, conditions_.size() - 1));
  }

  void save() {
    const std::string name = trim(fields_.nombre);
    // Names match without regard to case, here and in the loop that selects the saved row. No is
    // the default button, so replacing a query takes a deliberate Yes.
    const bool exists = std::any_of(names_.begin(), names_.end(), [&](const std::string& n) { return upper(n) == upper(name); });
    if (exists && message(fmt::format("Ya existe la consulta {}.|¿Desea reemplazarla?", name), kQueryTitle,
                          Icon::Question, kButtonYes | kButtonNo, kButtonNo) != kButtonYes) {
      return;
    }
    std::string why;
    if (query_.Save(name, conditions_, why) != Level::Benign) {
      notify(why);
      return;
    }
    // Read back from the settings, so the list shows what is really stored before the saved row is
    // looked up in it.
    names_ = query_.SavedNames();
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (upper(names_[i]) == upper(name)) savedRows_.setPosition(i);
    }
  }

  void load() {
    const std::size_t at = savedRows_.position();
    if (at >= names_.size()) return;
    const auto loaded = query_.Load(names_[at]);
    if (!loaded) return;
    // Replaces the whole list being edited rather than adding to it. The name is copied to the
    // entry so that a later save goes to the same query.
    conditions_ = *loaded;
    fields_.nombre = names_[at];
    if (!conditions_.empty()) conditionRows_.setPosition(0);
  }

  const QueryListClass& query_;
  std::vector<QueryCondition>& conditions_;
  Fields& fields_;
  MemoryListSource& conditionRows_;
  MemoryListSource& savedRows_;
  std::vector<std::string>& names_;
};

}  // namespace

// Edits go straight into `conditions` and are not undone here on a cancel, so a caller that needs
// the old ones must pass a copy. `query` must offer at least one field, because the first supplies
// the initial choice.
Response QueryListVisual::Ask(const QueryListClass& query, std::vector<QueryCondition>& conditions) {
  ThreadState& thread = threadState();
  const Request callerRequest = thread.GlobalRequest;
  const Response callerResponse = thread.GlobalResponse;
  // The query window must not run under the request its caller was opened with, such as Insert.
  thread.GlobalRequest = Request::None;

  const std::string fieldTexts = fieldChoices(query);
  const std::vector<ControlDef> controls = controlsFor(query, fieldTexts);
  const WindowDef definition{.title = kQueryTitle, .controls = controls};
  Fields fields;
  fields.campo = query.fields().front().column;
  std::vector<std::string> names = query.SavedNames();
  Window window(definition, Bindings()
                                .local("QBE:CAMPO", fields.campo)
                                .local("QBE:OPERADOR", fields.operador)
                                .local("QBE:VALOR", fields.valor)
                                .local("QBE:NOMBRE", fields.nombre));
  // Rows are read from the vector on demand, so added and removed conditions need no copying. A
  // column the query does not offer is shown by its own name.
  MemoryListSource conditionRows([&conditions] { return conditions.size(); },
                                 [&conditions, &query](std::size_t i) {
                                   const QueryCondition& c = conditions[i];
                                   const QueryField* f = query.field(c.column);
                                   return std::vector<ListCell>{{f != nullptr ? f->title : c.column},
                                                                {std::string(operatorText(c.op))},
                                                                {c.value}};
                                 });
  MemoryListSource savedRows([&names] { return names.size(); },
                             [&names](std::size_t i) { return std::vector<ListCell>{{names[i]}}; });
  window.setSource("?QBE:Condiciones", &conditionRows);
  window.setSource("?QBE:Consultas", &savedRows);
  QueryWindow manager(window, query, conditions, fields, conditionRows, savedRows, names);
  const Response response = manager.Run();

  // The outcome travels only as the return value; the caller finds its own request and response
  // unchanged.
  thread.GlobalRequest = callerRequest;
  thread.GlobalResponse = callerResponse;
  return response;
}

}  // namespace velt1::ui
