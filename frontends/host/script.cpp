/*
 * Reads script lines into Step values and translates key and button names. readScript parses each
 * line as JSON and readStep picks the step's kind and checks its members, stopping at the first
 * bad line with the steps before it already in the vector. Key and button names are checked during
 * this reading, so an unknown one is reported before any step is played.
 */
#include "script.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/text.h"
#include "platform/ui/message.h"

namespace velt1::host {
namespace {

using Json = nlohmann::json;

// More rows than any list shows on a page or holds in a script's count.
constexpr int kMostRows = 1000000;

// Missing and not a string both give nullopt; a caller that must tell them apart has to look for
// the member itself.
std::optional<std::string> textMember(const Json& step, const char* name) {
  const auto it = step.find(name);
  if (it == step.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A whole number member from `low` to `high`; nullopt when missing, not
// whole or out of that range (never wrapped into it).
std::optional<int> intMember(const Json& step, const char* name, int low, int high) {
  const auto it = step.find(name);
  if (it == step.end()) return std::nullopt;
  // The JSON parser stores non-negative integers as unsigned and negative ones as signed, hence
  // two branches. Comparing in 64 bits before narrowing keeps 4294967297 from turning into 1, and
  // raising `low` to at least 0 keeps a negative bound from becoming a huge unsigned one.
  if (it->is_number_unsigned()) {
    const auto n = it->get<std::uint64_t>();
    if (n < static_cast<std::uint64_t>(std::max(low, 0)) || n > static_cast<std::uint64_t>(high)) return std::nullopt;
    return static_cast<int>(n);
  }
  // A number written with a fraction, even 3.0, is stored as floating point and refused.
  if (!it->is_number_integer()) return std::nullopt;
  const auto n = it->get<std::int64_t>();
  if (n < low || n > high) return std::nullopt;
  return static_cast<int>(n);
}

// `bad` is set on a wrong type and never cleared, so one flag can serve several calls; a missing
// member leaves it alone.
std::optional<bool> boolMember(const Json& step, const char* name, bool& bad) {
  const auto it = step.find(name);
  if (it == step.end()) return std::nullopt;
  if (!it->is_boolean()) {
    bad = true;
    return std::nullopt;
  }
  return it->get<bool>();
}

// One line into a step; the error says what is wrong with it.
bool readStep(const Json& json, Step& step, std::string& error) {
  if (!json.is_object()) {
    error = "se esperaba un objeto JSON";
    return false;
  }
  auto need = [&](const char* name) -> std::optional<std::string> {
    auto v = textMember(json, name);
    if (!v) error = std::string("falta el texto \"") + name + "\"";
    return v;
  };
  // The order of these tests decides the kind, not the order of members in the line: an object
  // with both "press" and "expect" is a Press. Members that the chosen kind does not use are
  // ignored.
  if (json.contains("window")) {
    step.kind = StepKind::Window;
    auto t = need("window");
    if (!t) return false;
    step.target = *t;
  } else if (json.contains("set")) {
    step.kind = StepKind::Set;
    auto c = need("set");
    // Both members are looked up before the check, so when both are missing the error names
    // "value", the later one.
    auto v = need("value");
    if (!c || !v) return false;
    step.target = *c;
    step.value = *v;
  } else if (json.contains("press")) {
    step.kind = StepKind::Press;
    auto c = need("press");
    if (!c) return false;
    step.target = *c;
  } else if (json.contains("select")) {
    step.kind = StepKind::Select;
    auto c = need("select");
    if (!c) return false;
    step.target = *c;
    const auto row = intMember(json, "row", 1, kMostRows);
    if (!row) {
      error = fmt::format("\"row\" debe ser un número de fila de 1 a {}", kMostRows);
      return false;
    }
    step.number = *row;
  } else if (json.contains("key")) {
    step.kind = StepKind::Key;
    auto k = need("key");
    if (!k) return false;
    step.key = parseKey(*k);
    step.target = *k;
    if (step.key == 0) {
      error = "tecla desconocida: " + *k;
      return false;
    }
  } else if (json.contains("message")) {
    step.kind = StepKind::Message;
    auto m = need("message");
    auto a = need("answer");
    if (!m || !a) return false;
    step.target = *m;
    step.value = *a;
    // The name is only validated here; the step keeps the text, and the player parses it again
    // when it answers.
    if (parseButton(*a) == 0) {
      error = "botón desconocido: " + *a;
      return false;
    }
  } else if (json.contains("expect")) {
    step.kind = StepKind::Expect;
    auto c = need("expect");
    if (!c) return false;
    step.target = *c;
    bool bad = false;
    step.text = textMember(json, "text");
    // textMember gives nullopt for a wrong type too, so presence is tested separately: a missing
    // "text" means no expectation, a non-string one is an error.
    if (json.contains("text") && !step.text) bad = true;
    step.hidden = boolMember(json, "hidden", bad);
    step.disabled = boolMember(json, "disabled", bad);
    step.required = boolMember(json, "required", bad);
    if (bad) {
      error = "\"text\" es un texto; \"hidden\", \"disabled\" y \"required\" son true o false";
      return false;
    }
  } else if (json.contains("rows")) {
    step.kind = StepKind::Rows;
    auto c = need("rows");
    if (!c) return false;
    step.target = *c;
    const auto count = intMember(json, "count", 0, kMostRows);
    if (!count) {
      error = fmt::format("\"count\" debe ser un número de filas de 0 a {}", kMostRows);
      return false;
    }
    step.number = *count;
  } else if (json.contains("close")) {
    step.kind = StepKind::Close;
  } else {
    // The JSON object keeps its members sorted by name, so the one reported is the first
    // alphabetically, not the first written. An empty object has no first member and is shown as
    // "{}".
    error = "orden desconocida: " + (json.empty() ? std::string("{}") : json.begin().key());
    return false;
  }
  return true;
}

}  // namespace

bool readScript(std::istream& in, std::vector<Step>& steps, ScriptError& error) {
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    // Skipped lines still advance the counter, so reported numbers match the script's own lines.
    if (trim(text).empty()) continue;
    // The `false` turns exceptions off: invalid JSON comes back as a discarded value, tested
    // below.
    const Json json = Json::parse(text, nullptr, false);
    Step step;
    step.line = line;
    std::string message;
    if (json.is_discarded()) {
      message = "no es JSON válido";
    } else if (!readStep(json, step, message)) {
      // message says why
    } else {
      steps.push_back(std::move(step));
      continue;
    }
    error = {line, message};
    return false;
  }
  return true;
}

ui::KeyCode parseKey(const std::string& name) {
  ui::KeyCode modifiers = 0;
  std::string rest = upper(trim(name));
  // Modifiers may come in any order, and repeating one changes nothing: "Shift+Ctrl+A" sets two
  // flags and leaves "A".
  for (;;) {
    if (rest.starts_with("ALT+")) modifiers |= ui::kAlt, rest = rest.substr(4);
    else if (rest.starts_with("CTRL+")) modifiers |= ui::kCtrl, rest = rest.substr(5);
    else if (rest.starts_with("SHIFT+")) modifiers |= ui::kShift, rest = rest.substr(6);
    else break;
  }
  ui::KeyCode key = 0;
  // The size test leaves a lone "F" to the letter case below. "F11" gives kF1Key + 10; "F0" and
  // "F25" leave the key at 0.
  if (rest.size() >= 2 && rest[0] == 'F' && rest.find_first_not_of("0123456789", 1) == std::string::npos) {
    const int n = std::stoi(rest.substr(1));
    if (n >= 1 && n <= 24) key = ui::kF1Key + static_cast<ui::KeyCode>(n - 1);
  } else if (rest == "'") {
    key = ui::kApostropheKey;
  } else if (rest == "ENTER") {
    key = ui::kEnterKey;
  } else if (rest == "ESC") {
    key = ui::kEscKey;
  } else if (rest == "PGUP") {
    key = ui::kPgUpKey;
  } else if (rest == "PGDN") {
    key = ui::kPgDnKey;
  } else if (rest == "HOME") {
    key = ui::kHomeKey;
  } else if (rest == "END") {
    key = ui::kEndKey;
  } else if (rest == "UP") {
    key = ui::kUpKey;
  } else if (rest == "DOWN") {
    key = ui::kDownKey;
  } else if (rest.size() == 1 && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= '0' && rest[0] <= '9'))) {
    key = static_cast<ui::KeyCode>(rest[0]);
  }
  // Modifiers are dropped when the key is unknown, so "Alt+foo" gives 0 and not a bare Alt.
  return key == 0 ? 0 : key | modifiers;
}

namespace {

struct ButtonName {
  unsigned button;
  const char* english;
  const char* spanish;
};

// Names must be upper case, since parseButton raises its input to upper case before comparing.
constexpr ButtonName kButtons[] = {
    {ui::kButtonOk, "OK", "ACEPTAR"},       {ui::kButtonYes, "YES", "SI"},
    {ui::kButtonNo, "NO", "NO"},            {ui::kButtonAbort, "ABORT", "TERMINAR"},
    {ui::kButtonRetry, "RETRY", "REINTENTAR"}, {ui::kButtonIgnore, "IGNORE", "IGNORAR"},
    {ui::kButtonCancel, "CANCEL", "CANCELAR"},
};

}  // namespace

unsigned parseButton(const std::string& name) {
  const std::string wanted = upper(trim(name));
  for (const ButtonName& b : kButtons) {
    if (wanted == b.english || wanted == b.spanish) return b.button;
  }
  return 0;
}

std::string buttonName(unsigned button) {
  for (const ButtonName& b : kButtons) {
    if (b.button == button) {
      std::string name = lower(b.english);
      // Subtracting 32 makes an ASCII small letter a capital, so "YES" goes through "yes" to
      // "Yes". Each English name must therefore start with a plain letter.
      name[0] = static_cast<char>(name[0] - 32);
      return name;
    }
  }
  return "";
}

}  // namespace velt1::host
