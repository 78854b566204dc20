/*
 * Hands a file to the Windows shell and turns a failed result into a message. AbrirDocumento makes
 * the call and looks its result up through documentFailureText in a fixed table; a failure without
 * an entry there ends in silence.
 */
#include "frame/document_launcher.h"

#include <string>

#include "interfaces/shell.h"
#include "platform/core/text.h"
#include "platform/ui/message.h"

namespace velt1::frame {
namespace {

struct FailureText {
  int result;
  std::string_view text;
};

constexpr FailureText kFailureTexts[] = {
    {0, "Out of memory or file is corrupt when running program"},
    {2, "File not found"},
    {3, "Path not found"},
    {5, "Sharing violation"},
    {6, "Data segment error"},
    {8, "Not enough memory to run program"},
    {10, "Incorrect Windows version"},
    {11, "Invalid program file.  Non Windows or corrupt .exe file"},
    {12, "Not a Windows program"},
    {13, "MS-DOS 4.0 program"},
    {14, "Unknown program type"},
    {15, "Can not run a real mode program"},
    {16, "This program is already running and can only have one instance running"},
    {19, "This is a compressed program file"},
    {20, "One or more run time libraries are missing or corrupt"},
    {21, "This program requires 32bit extension for Windows"},
    {31, "No program associated with this file"},
};

}  // namespace

// The view points at a string literal, so it stays valid after the call. Codes missing from the
// table, such as 1 or 32, give an empty view.
std::string_view documentFailureText(int result) {
  for (const FailureText& entry : kFailureTexts) {
    if (entry.result == result) return entry.text;
  }
  return {};
}

// The whole name is kept: a name cut at 255 characters would open another
// file, or none.
void AbrirDocumento(int window, std::string_view file) {
  const std::string name = clip(file);
  const int result = shell::ShellExecuteA(window, {}, name, {}, "", 1);
  // ShellExecute reports success as a value above 32: 33 returns here, while 2 goes on to show its
  // text with the name below.
  if (result > 32) return;
  const std::string_view text = documentFailureText(result);
  if (text.empty()) return;
  ui::message(std::string(text) + "\n" + name, {}, ui::Icon::None, ui::kButtonOk);
}

}  // namespace velt1::frame
