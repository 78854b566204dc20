// The library's global objects and its start and stop.
//
// Load creates, in this order, the translator, the fuzzy matcher (option 1
// set to 1, option 2 to 0), the error manager and the settings manager on
// "VELT1.INI", and points GlobalErrors and GlobalINIMgr at the last two.
// The error manager keeps each thread's error status apart by itself.
//
// VELT1:INIT and VELT1:KILL act once each per load, independently of each
// other. Unload releases the library's own objects and clears the global
// pointers; managers the host passed in are never destroyed here.
#pragma once

namespace velt1::ui {
class ErrorClass;
class FuzzyClass;
class INIClass;
class TranslatorClass;
}  // namespace velt1::ui

namespace velt1::frame {

// The objects in force; null before load and after unload.
ui::ErrorClass* GlobalErrors();
ui::INIClass* GlobalINIMgr();
ui::TranslatorClass* GlobalTranslator();

// The library's own objects; null before load and after unload.
ui::ErrorClass* LibraryErrors();
ui::INIClass* LibraryINIMgr();
ui::FuzzyClass* LibraryFuzzyMatcher();

// Called once by the shared library's loader and at its unload; tests call
// them directly. A load while loaded and an unload while unloaded do nothing.
// Each load clears both once-guards and blank-fills the library globals.
void libraryLoad();
void libraryUnload();
bool libraryLoaded();

// VELT1:INIT: a non-null manager replaces the library's manager of its kind
// (once per load; later calls do nothing); the calling thread's table
// managers report through GlobalErrors; then the sibling libraries start
// with the two arguments as received: TOVA1, DROM, TOVA0, TALVERO, TOVAC,
// QB40, TOVA2.
void libraryInit(ui::ErrorClass* errors, ui::INIClass* settings);
// VELT1:KILL: stops the same seven in the same order, once per load.
void libraryKill();

}  // namespace velt1::frame
