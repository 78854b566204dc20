/*
 * Owns the library's managers and publishes them through atomic pointers, so the accessors take no
 * lock. Load builds the objects and then sets the pointers; init may point the global ones at the
 * host's managers and starts the sibling libraries; kill stops those, and unload clears the
 * pointers before destroying the objects they refer to.
 */
#include "frame/library.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "frame/library_globals.h"
#include "interfaces/siblings.h"
#include "platform/ui/error_class.h"
#include "platform/ui/fuzzy.h"
#include "platform/ui/ini_class.h"
#include "platform/ui/translator.h"

namespace velt1::frame {
namespace {

// Constant-initialised, so they are usable from the loader whatever the order
// of dynamic initialisation. The owned objects change only at load and
// unload, under loadMutex; the pointers are read by every thread.
std::mutex loadMutex;
std::unique_ptr<ui::TranslatorClass> translator;
std::unique_ptr<ui::FuzzyClass> fuzzyMatcher;
std::unique_ptr<ui::ErrorClass> libraryErrors;
std::unique_ptr<ui::INIClass> libraryINIMgr;

// libraryInit may switch the error and settings pointers here to the host's managers; the own
// pointers below keep to the library's objects from load to unload.
std::atomic<ui::ErrorClass*> globalErrors{nullptr};
std::atomic<ui::INIClass*> globalINIMgr{nullptr};
std::atomic<ui::TranslatorClass*> globalTranslator{nullptr};
std::atomic<ui::ErrorClass*> ownErrors{nullptr};
std::atomic<ui::INIClass*> ownINIMgr{nullptr};
std::atomic<ui::FuzzyClass*> ownFuzzy{nullptr};
std::atomic<bool> loaded{false};

std::atomic<bool> startGuard{false};
std::atomic<bool> stopGuard{false};

// Resets just these seven globals; the query criteria and the other values are left alone.
// ARCHIVOTXT is per thread, so only the loading thread's copy is cleared.
void blankLibraryGlobals() {
  GLO::ARCHIVOTXT.clear();
  GLO::ARCHIVOLOG.set({});
  GLO::MENSAJE.set({});
  GLO::TERCERO.set({});
  GLO::TPTRAS.set({});
  GLO::TPSLCPAF.set({});
  GLO::SALTO.set({});
}

}  // namespace

ui::ErrorClass* GlobalErrors() { return globalErrors.load(); }
ui::INIClass* GlobalINIMgr() { return globalINIMgr.load(); }
ui::TranslatorClass* GlobalTranslator() { return globalTranslator.load(); }
ui::ErrorClass* LibraryErrors() { return ownErrors.load(); }
ui::INIClass* LibraryINIMgr() { return ownINIMgr.load(); }
ui::FuzzyClass* LibraryFuzzyMatcher() { return ownFuzzy.load(); }
bool libraryLoaded() { return loaded.load(); }

void libraryLoad() {
  std::lock_guard lock(loadMutex);
  if (loaded.load()) return;
  blankLibraryGlobals();
  startGuard = false;
  stopGuard = false;

  translator = std::make_unique<ui::TranslatorClass>();
  fuzzyMatcher = std::make_unique<ui::FuzzyClass>();
  libraryErrors = std::make_unique<ui::ErrorClass>();
  libraryINIMgr = std::make_unique<ui::INIClass>("VELT1.INI");
  ownErrors = libraryErrors.get();
  ownINIMgr = libraryINIMgr.get();
  ownFuzzy = fuzzyMatcher.get();

  globalINIMgr = libraryINIMgr.get();
  globalErrors = libraryErrors.get();
  globalTranslator = translator.get();
  fuzzyMatcher->SetOption(ui::FuzzyClass::kIgnoreCase, 1);
  fuzzyMatcher->SetOption(ui::FuzzyClass::kWordsOnly, 0);
  // Set last, so a true answer from libraryLoaded means that the pointers are in place.
  loaded = true;
}

void libraryUnload() {
  std::lock_guard lock(loadMutex);
  if (!loaded.load()) return;
  // Turned off first; then each pointer is nulled ahead of the object it refers to, so the
  // accessors do not hand out a destroyed manager.
  loaded = false;
  globalTranslator = nullptr;
  ownFuzzy = nullptr;
  fuzzyMatcher.reset();
  translator->Clear();
  globalINIMgr = nullptr;
  globalErrors = nullptr;
  ownINIMgr = nullptr;
  ownErrors = nullptr;
  libraryINIMgr.reset();
  // Destroying the error manager also unbinds it from this thread's tables.
  libraryErrors.reset();
  translator.reset();
}

void libraryInit(ui::ErrorClass* errors, ui::INIClass* settings) {
  if (startGuard.exchange(true)) return;
  if (errors != nullptr) globalErrors = errors;
  if (settings != nullptr) globalINIMgr = settings;
  // With a null argument this is the library's own manager; before a load there is none, and the
  // binding is skipped.
  if (ui::ErrorClass* inForce = globalErrors.load()) ui::bindThreadErrors(*inForce);

  tova1::INIT(errors, settings);
  drom::INIT(errors, settings);
  tova0::INIT(errors, settings);
  talvero::INIT(errors, settings);
  tovac::INIT(errors, settings);
  qb40::INIT(errors, settings);
  tova2::INIT(errors, settings);
}

void libraryKill() {
  // A guard of its own, so the stop runs whether or not libraryInit did; the exchange lets just
  // one of several simultaneous callers through.
  if (stopGuard.exchange(true)) return;
  tova1::KILL();
  drom::KILL();
  tova0::KILL();
  talvero::KILL();
  tovac::KILL();
  qb40::KILL();
  tova2::KILL();
}

}  // namespace velt1::frame
