/*
 * Turns the conditions a person sets on a list's fields into an SQL filter, and keeps named sets
 * of them in the settings file. Ask gives the visual a copy and takes it back only when completed;
 * GetFilter joins what conditionSql builds for each condition, after Check has passed its column
 * and value. Save and Load go through encodeConditions and decodeConditions, whose formats must
 * stay in step. Init comes before Ask, Save and Load, and AddItem before a condition can use a
 * column.
 */
#include "platform/ui/query_list.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/db/literal.h"
#include "platform/ui/ini_class.h"
#include "platform/ui/query_visual.h"

namespace velt1::ui {
namespace {

struct OperatorName {
  QueryOperator op;
  std::string_view text;
  std::string_view code;
};

// The codes serve twice: as the SQL operator of a plain comparison and as the operator written in
// saved queries, so changing one makes queries already saved lose conditions. BEGINS and CONTAINS
// do not reach the filter, where LIKE takes their place.
constexpr std::array<OperatorName, 6> kOperators{{
    {QueryOperator::Equal, "Igual a", "="},
    {QueryOperator::NotEqual, "Diferente de", "<>"},
    {QueryOperator::Greater, "Mayor que", ">"},
    {QueryOperator::Less, "Menor que", "<"},
    {QueryOperator::BeginsWith, "Comienza con", "BEGINS"},
    {QueryOperator::Contains, "Contiene", "CONTAINS"},
}};

bool isTextOperator(QueryOperator op) { return op == QueryOperator::BeginsWith || op == QueryOperator::Contains; }

// LIKE's own characters taken literally (the pattern's escape is "\").
std::string likeEscaped(std::string_view value) {
  // 50%_a becomes 50\%\_a; unescaped, the % would match any run of characters and the _ any single
  // one.
  std::string out;
  for (const char c : value) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The value as the literal its column compares with: texts clipped, numbers
// in plain decimal, dates as eight digits year-month-day; nullopt when the
// value is not one of its field.
std::optional<std::string> valueLiteral(const QueryField& field, std::string_view typed) {
  const std::optional<Picture> picture = parsePicture(field.picture);
  switch (field.type) {
    case db::ColumnType::Text: return db::sqlLiteral(clip(typed));
    case db::ColumnType::Date: {
      // A field whose picture is missing or not a date form still needs one to read the typed
      // date, hence the fallback.
      const std::optional<Picture> datePicture =
          picture && picture->kind == PictureKind::DateForm ? picture : parsePicture("@d6.");
      const std::optional<Date> date = readDate(trim(typed), *datePicture);
      // A date of 0 counts as no date.
      if (!date || *date == 0) return std::nullopt;
      const YearMonthDay d = splitDate(*date);
      // 5 March 2024 becomes 20240305, zero-padded so that the text order is the date order.
      return db::sqlLiteral(fmt::format("{:04}{:02}{:02}", d.year, d.month, d.day));
    }
    case db::ColumnType::Real:
    case db::ColumnType::Int:
    case db::ColumnType::Time: {
      // Any number typed, whatever decimals the list shows.
      static const Picture kAnyNumber = *parsePicture("@n-30.6");
      const std::optional<double> number = readNumber(trim(typed), kAnyNumber);
      // An empty entry is refused even should readNumber take it as a number.
      if (!number || trim(typed).empty()) return std::nullopt;
      return db::sqlLiteral(numberText(*number));
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view operatorText(QueryOperator op) {
  for (const OperatorName& o : kOperators) {
    if (o.op == op) return o.text;
  }
  return {};
}

std::string_view operatorCode(QueryOperator op) {
  for (const OperatorName& o : kOperators) {
    if (o.op == op) return o.code;
  }
  return {};
}

// The match is exact, case included: "BEGINS" is found, "begins" is not.
std::optional<QueryOperator> operatorOfCode(std::string_view code) {
  for (const OperatorName& o : kOperators) {
    if (o.code == code) return o.op;
  }
  return std::nullopt;
}

void QueryListClass::Init(QueryListVisual& visual, INIClass* settings, std::string_view family, ErrorClass* errors) {
  visual_ = &visual;
  settings_ = settings;
  family_ = family;
  errors_ = errors;
}

// SavedNames lists nothing until this is called; Save and Load do not depend on it.
void QueryListClass::QkSupport(std::string_view saveIcon, std::string_view loadIcon) {
  quick_ = true;
  saveIcon_ = saveIcon;
  loadIcon_ = loadIcon;
}

// The first field added for a column stays; a repeat, whatever its case, or a field without a
// column is dropped. The parameter hides the method of the same name, hence `this->`.
void QueryListClass::AddItem(QueryField field) {
  if (this->field(field.column) != nullptr || field.column.empty()) return;
  fields_.push_back(std::move(field));
}

// The pointer leads into fields_, so a later AddItem may leave it dangling.
const QueryField* QueryListClass::field(std::string_view column) const {
  for (const QueryField& f : fields_) {
    if (upper(f.column) == upper(column)) return &f;
  }
  return nullptr;
}

// With no visual or no fields it answers cancelled and the conditions stay as they were.
Response QueryListClass::Ask() {
  if (visual_ == nullptr || fields_.empty()) return Response::Cancelled;
  std::vector<QueryCondition> edited = conditions_;
  const Response response = visual_->Ask(*this, edited);
  if (response == Response::Completed) conditions_ = std::move(edited);
  return response;
}

// Answers the message to show, or an empty text when the condition is good. The field is looked up
// first because the other tests need its type and title.
std::string QueryListClass::Check(const QueryCondition& condition) const {
  const QueryField* f = field(condition.column);
  if (f == nullptr) return "Elija el campo de la condicion";
  if (isTextOperator(condition.op) && f->type != db::ColumnType::Text) {
    return fmt::format("\"{}\" y \"{}\" solo se aplican a campos de texto; {} no lo es",
                       operatorText(QueryOperator::BeginsWith), operatorText(QueryOperator::Contains), f->title);
  }
  // A blank text may be compared with Equal, but here the pattern would be nothing but % signs and
  // match whatever text the column holds.
  if (isTextOperator(condition.op) && clip(condition.value).empty()) {
    return fmt::format("Escriba el texto que busca en {}", f->title);
  }
  if (!valueLiteral(*f, condition.value)) {
    return f->type == db::ColumnType::Date ? fmt::format("{} debe ser una fecha", f->title)
                                           : fmt::format("{} debe ser un numero", f->title);
  }
  return {};
}

std::string QueryListClass::conditionSql(const QueryCondition& condition) const {
  // Past this point the field exists and, for a plain comparison, so does the literal; both are
  // dereferenced below without another test.
  if (!Check(condition).empty()) return {};
  const QueryField& f = *field(condition.column);
  // Column and literal are folded together; with only one in capitals, "Abc" would not equal
  // "abc".
  const bool folded = f.caseless && f.type == db::ColumnType::Text;
  const std::string column = folded ? "UPPER(" + f.column + ")" : f.column;
  const auto literal = [folded](std::string text) { return folded ? "UPPER(" + text + ")" : text; };
  switch (condition.op) {
    case QueryOperator::BeginsWith:
      return fmt::format("{} LIKE {} ESCAPE '\\'", column, literal(db::sqlLiteral(likeEscaped(clip(condition.value)) + "%")));
    // A value of 10% gives the pattern %10\%%: the outer signs match any text, the escaped one a
    // real percent sign.
    case QueryOperator::Contains:
      return fmt::format("{} LIKE {} ESCAPE '\\'", column,
                         literal(db::sqlLiteral("%" + likeEscaped(clip(condition.value)) + "%")));
    default: break;
  }
  return fmt::format("{} {} {}", column, operatorCode(condition.op), literal(*valueLiteral(f, condition.value)));
}

std::string QueryListClass::GetFilter() const {
  std::string out;
  for (const QueryCondition& c : conditions_) {
    const std::string sql = conditionSql(c);
    // A condition that fails Check is left out, so the filter may let through more rows than the
    // full set would; with none left it is empty.
    if (sql.empty()) continue;
    out += out.empty() ? sql : " AND " + sql;
  }
  return out;
}

std::vector<std::string> QueryListClass::SavedNames() const {
  std::vector<std::string> out;
  if (settings_ == nullptr || !quick_) return out;
  for (const auto& [name, value] : settings_->FetchSection(family_)) out.push_back(name);
  return out;
}

Level QueryListClass::Save(std::string_view name, const std::vector<QueryCondition>& conditions,
                            std::string& why) const {
  // Load trims the name the same way, so blanks around it do not matter.
  const std::string key = trim(name);
  // A key of the settings file cannot hold these, nor start a comment.
  const bool usable = !key.empty() && std::none_of(key.begin(), key.end(), [](char c) {
    return c == '=' || c == '[' || c == ']' || c == ';' || c == '#' || static_cast<unsigned char>(c) < ' ';
  });
  if (!usable) {
    why = "El nombre de la consulta no puede estar en blanco ni llevar = [ ] ; #";
    return Level::Fatal;
  }
  if (conditions.empty()) {
    why = "No hay condiciones para guardar";
    return Level::Fatal;
  }
  if (settings_ == nullptr || settings_->Update(family_, key, encodeConditions(conditions)) != Level::Benign) {
    why = "No se pudo guardar la consulta en el archivo de configuracion";
    return Level::Fatal;
  }
  return Level::Benign;
}

// nullopt means the query was not found; an empty list means it was, but none of its conditions
// could be used.
std::optional<std::vector<QueryCondition>> QueryListClass::Load(std::string_view name) const {
  if (settings_ == nullptr) return std::nullopt;
  const std::optional<std::string> text = settings_->TryFetch(family_, trim(name));
  if (!text) return std::nullopt;
  std::vector<QueryCondition> out = decodeConditions(*text);
  // Drops conditions on columns this list does not have, which Check would refuse anyway.
  std::erase_if(out, [this](const QueryCondition& c) { return field(c.column) == nullptr; });
  return out;
}

// Writes one line per condition: column, tab, operator code, tab, value. Only the value is
// escaped, so the column must hold no tab or line break. Escaping keeps a value on its line: a
// line break inside it is written as the two characters \n.
std::string encodeConditions(const std::vector<QueryCondition>& conditions) {
  std::string out;
  for (const QueryCondition& c : conditions) {
    if (!out.empty()) out += '\n';
    out += c.column;
    out += '\t';
    out += operatorCode(c.op);
    out += '\t';
    for (const char ch : c.value) {
      switch (ch) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += ch;
      }
    }
  }
  return out;
}

// Reverses encodeConditions, skipping a line with fewer than two tabs or an unknown operator and
// going on with the next.
std::vector<QueryCondition> decodeConditions(std::string_view text) {
  std::vector<QueryCondition> out;
  while (!text.empty()) {
    // The last line has no line break after it: find answers npos, and the minimum makes the line
    // run to the end.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t first = line.find('\t');
    // A missing first tab passes its npos on, so one test below covers both tabs.
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos) continue;
    const std::optional<QueryOperator> op = operatorOfCode(line.substr(first + 1, second - first - 1));
    if (!op) continue;
    QueryCondition c{std::string(line.substr(0, first)), *op, {}};
    for (std::size_t i = second + 1; i < line.size(); ++i) {
      // A backslash that ends the line has nothing to escape and is kept as it is.
      if (line[i] != '\\' || i + 1 >= line.size()) {
        c.value += line[i];
        continue;
      }
      const char next = line[++i];
      // Any other character stands for itself, which is how a doubled backslash comes back as one.
      c.value += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace velt1::ui
