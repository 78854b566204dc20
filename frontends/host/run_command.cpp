#include "run_command.h"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/exports.h"
#include "platform/ui/scripted_display.h"
#include "platform/core/text.h"
#include "platform/ui/scripted_user.h"
#include "script.h"
#include "sign_on.h"
#ifdef VELT1_HAS_QT
#include "screen_recorder.h"
#endif

namespace velt1::host {
namespace {

using Json = nlohmann::json;

struct RunOptions {
  std::string procedure;
  std::string script;
  std::string database = "sqlite:velt1.db";
  std::string user, company, warehouse, site, year, month;
  std::string screenshots;  // folder of the pictures; none when empty
  int timeoutSeconds = 10;
};

constexpr std::string_view kUsage =
    "Uso: velt1 run PROCEDIMIENTO --script ARCHIVO [--database URL] [--user USUARIO]\n"
    "                [--company EMPRESA] [--warehouse BODEGA] [--site SEDE] [--year ANO]\n"
    "                [--month MES] [--timeout SEGUNDOS] [--screenshots CARPETA]\n"
    "La clave del usuario se toma de la variable de entorno VELT1_PASSWORD.\n";

int badArguments(const std::string& message) {
  std::fprintf(stderr, "velt1 run: %s\n%.*s", message.c_str(), static_cast<int>(kUsage.size()), kUsage.data());
  return 2;
}

bool readOptions(int argc, char** argv, RunOptions& options, std::string& error) {
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        error = "falta el valor de " + std::string(arg);
        return false;
      }
      into = argv[++i];
      return true;
    };
    bool ok = true;
    if (arg == "--script") ok = value(options.script);
    else if (arg == "--database") ok = value(options.database);
    else if (arg == "--user") ok = value(options.user);
    else if (arg == "--company") ok = value(options.company);
    else if (arg == "--warehouse") ok = value(options.warehouse);
    else if (arg == "--site") ok = value(options.site);
    else if (arg == "--year") ok = value(options.year);
    else if (arg == "--month") ok = value(options.month);
    else if (arg == "--screenshots") ok = value(options.screenshots);
    else if (arg == "--timeout") {
      std::string seconds;
      ok = value(seconds);
      if (ok) {
        options.timeoutSeconds = std::atoi(seconds.c_str());
        if (options.timeoutSeconds <= 0) {
          error = "--timeout espera un numero de segundos";
          return false;
        }
      }
    } else if (!arg.starts_with("--") && options.procedure.empty()) {
      options.procedure = std::string(arg);
    } else {
      error = "argumento no valido: " + std::string(arg);
      return false;
    }
    if (!ok) return false;
  }
  if (options.procedure.empty()) error = "falta el procedimiento";
  else if (options.script.empty()) error = "falta --script ARCHIVO";
  return error.empty();
}

SignOnOutcome signOnAs(const RunOptions& options) {
  const char* password = std::getenv("VELT1_PASSWORD");
  SignOnRequest request{options.database, options.user,   password == nullptr ? "" : password,
                        options.company,  options.warehouse, options.site,
                        options.year,     options.month};
  return signOn(request);
}

void print(const Json& line) {
  std::printf("%s\n", line.dump().c_str());
  std::fflush(stdout);
}

const char* iconName(ui::Icon icon) {
  switch (icon) {
    case ui::Icon::Stop: return "stop";
    case ui::Icon::Question: return "question";
    case ui::Icon::Exclamation: return "exclamation";
    case ui::Icon::Information: return "information";
    default: return "none";
  }
}

// Plays the steps against the running procedure. Answers the exit code.
class Player {
 public:
  // `shoot` runs after each step that may change a screen, and while a
  // message waits for its answer.
  Player(ui::ScriptedUser& user, const std::string& failure, std::function<void()> shoot)
      : user_(user), failure_(failure), shoot_(std::move(shoot)) {}

  int play(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      line_ = step.line;
      if (!perform(step)) {
        print({{"line", step.line}, {"error", failure_}});
        return waits(step) ? 3 : 1;
      }
      if (step.kind != StepKind::Expect && step.kind != StepKind::Rows) shoot();
    }
    return failed_ ? 1 : 0;
  }

 private:
  void shoot() {
    if (shoot_) shoot_();
  }

  static bool waits(const Step& step) {
    return step.kind == StepKind::Window || step.kind == StepKind::Message || step.kind == StepKind::Close;
  }

  bool perform(const Step& step) {
    switch (step.kind) {
      case StepKind::Window:
        if (!user_.waitWindow(step.target)) return false;
        print({{"line", line_}, {"opened", user_.title()}});
        return true;
      case StepKind::Set: return user_.type(step.target, step.value);
      case StepKind::Press: return user_.press(step.target);
      case StepKind::Select: return user_.chooseRow(step.target, step.number);
      case StepKind::Key: return user_.pressKey(step.key);
      case StepKind::Message: return answerMessage(step);
      case StepKind::Expect: return expect(step);
      case StepKind::Rows: {
        const int count = static_cast<int>(user_.rows(step.target).size());
        if (user_.failed()) return false;
        check(count == step.number, {{"rows", step.target}, {"count", count}, {"expected", step.number}});
        return true;
      }
      case StepKind::Close: {
        const std::string title = user_.title();
        if (!user_.closeWindow() || !user_.waitClosed()) return false;
        print({{"line", line_}, {"closed", title}});
        return true;
      }
    }
    return false;
  }

  bool answerMessage(const Step& step) {
    const auto seen = user_.waitMessage();
    if (!seen) return false;
    shoot();
    std::string expected = step.target;
    for (char& c : expected) {
      if (c == '|') c = '\n';
    }
    Json buttons = Json::array();
    for (unsigned b = 1; b <= ui::kButtonCancel; b <<= 1) {
      if ((seen->buttons & b) != 0) buttons.push_back(buttonName(b));
    }
    check(seen->text == expected, {{"message", seen->text},
                                   {"caption", seen->caption},
                                   {"icon", iconName(seen->icon)},
                                   {"buttons", buttons},
                                   {"answer", step.value}});
    return user_.answer(parseButton(step.value));
  }

  bool expect(const Step& step) {
    Json line{{"expect", step.target}};
    bool held = true;
    if (step.text) {
      const std::string actual = user_.text(step.target);
      line["text"] = actual;
      held = held && actual == *step.text;
    }
    if (step.hidden) {
      const bool actual = user_.hidden(step.target);
      line["hidden"] = actual;
      held = held && actual == *step.hidden;
    }
    if (step.disabled) {
      const bool actual = user_.disabled(step.target);
      line["disabled"] = actual;
      held = held && actual == *step.disabled;
    }
    if (step.required) {
      const bool actual = user_.required(step.target);
      line["required"] = actual;
      held = held && actual == *step.required;
    }
    if (user_.failed()) return false;
    check(held, std::move(line));
    return true;
  }

  // Prints an expectation with its outcome and remembers a failed one.
  void check(bool held, Json line) {
    line["line"] = line_;
    line["ok"] = held;
    if (!held) failed_ = true;
    print(line);
  }

  ui::ScriptedUser& user_;
  const std::string& failure_;
  std::function<void()> shoot_;
  int line_ = 0;
  bool failed_ = false;
};

}  // namespace

int runCommand(int argc, char** argv) {
  RunOptions options;
  std::string error;
  if (!readOptions(argc, argv, options, error)) return badArguments(error);
  const frame::Procedure procedure = frame::findExport(options.procedure);
  if (procedure == nullptr) return badArguments("procedimiento desconocido: " + options.procedure);

  std::ifstream in(options.script);
  if (!in) return badArguments("no se pudo leer el guion " + options.script);
  std::vector<Step> steps;
  ScriptError scriptError;
  if (!readScript(in, steps, scriptError)) {
    std::fprintf(stderr, "velt1 run: %s, linea %d: %s\n", options.script.c_str(), scriptError.line,
                 scriptError.message.c_str());
    print({{"line", scriptError.line}, {"error", scriptError.message}});
    return 2;
  }

  const SignOnOutcome signedOn = signOnAs(options);
  if (signedOn.status != SignOnStatus::Ok) {
    std::fprintf(stderr, "velt1 run: %s\n", signedOn.message.c_str());
    return exitCodeOf(signedOn.status);
  }
  std::string failure;
  ui::ScriptedUser user([&failure](const std::string& message) { failure = message; },
                        std::chrono::seconds(options.timeoutSeconds));
#ifdef VELT1_HAS_QT
  // Qt is touched only when pictures are asked for.
  std::unique_ptr<ScreenRecorder> recorder;
  if (!options.screenshots.empty()) {
    recorder = std::make_unique<ScreenRecorder>(options.screenshots, static_cast<ui::ScriptedDisplay&>(user.display()));
    if (!recorder->ready()) return badArguments("no se pudo crear la carpeta " + options.screenshots);
  }
  std::function<void()> shoot = recorder ? std::function<void()>([&recorder] { recorder->shoot(); }) : nullptr;
#else
  if (!options.screenshots.empty()) return badArguments("--screenshots necesita el escritorio (Qt), que no se compilo");
  std::function<void()> shoot;
#endif
  user.start([procedure] { procedure(); });
  Player player(user, failure, shoot);
  return player.play(steps);
}

}  // namespace velt1::host
