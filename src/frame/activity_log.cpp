#include "frame/activity_log.h"

#include <filesystem>
#include <system_error>

#include "frame/document_launcher.h"
#include "frame/library_globals.h"
#include "interfaces/qb40.h"
#include "platform/core/date_time.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/report/share_modes.h"

namespace velt1::frame {
namespace {

// The size of the file under its name, -1 when there is none: an open
// descriptor would still measure a file removed from under it.
std::int64_t sizeOfFile(const std::string& name) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(name, error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

}  // namespace

std::string logHeading(std::string_view displayName, std::string_view title) {
  return "Para el Proceso " + std::string(displayName) + " - " + std::string(title) + " ";
}

bool ReiniciarLogProceso() {
  report::TextFile& log = qb40::RRU();
  if (log.isOpen()) log.close();
  log.setName(qb40::RRUFileName());
  const std::string name = clip(log.name());
  // A file that is not there yet is not an error here: it is created next.
  if (report::fileExists(name)) log.remove();
  bool emptied = log.create();
  // Another window holding the log open (they all share it, allowing writes)
  // keeps it from being made again; it is emptied in place instead, so it
  // still holds only the process that started last.
  if (!emptied && report::fileExists(name) &&
      !report::wouldBeDenied(name, {report::FileAccess::WriteOnly, report::FileShare::DenyNone})) {
    std::error_code error;
    std::filesystem::resize_file(name, 0, error);
    emptied = !error;
  }
  return qb40::openRRU() && emptied;
}

bool addLogLine(std::string_view text) {
  report::TextFile& log = qb40::RRU();
  log.record() = std::string(text);
  return log.add();
}

void ActivityLog::IniciarLogProceso(std::string_view heading, int logSwitch) {
  logSwitch_ = logSwitch;
  if (logSwitch_ == 0) return;
  ReiniciarLogProceso();
  addLogLine(std::string(heading) + format(static_cast<double>(today()), "@d6."));
  addLogLine("        El Usuario " + GLO::USUARIO.get().str() + " De la Empresa " +
             clip(GLO::EMPRESA.get().str()));
  notedSize_ = sizeOfFile(clip(qb40::RRU().name()));
  started_ = true;
}

void ActivityLog::MostrarLogProceso(int window) {
  if (logSwitch_ == 0 || !started_) return;
  started_ = false;
  report::TextFile& log = qb40::RRU();
  const std::string name = clip(log.name());
  const std::int64_t size = sizeOfFile(name);
  if (size >= 0 && size == notedSize_) {
    ReiniciarLogProceso();
    return;
  }
  GLO::ARCHIVOLOG.set(name);
  if (size < 0) return;
  const bool wasOpen = log.isOpen();
  if (wasOpen) log.close();
  AbrirDocumento(window, name);
  if (wasOpen) qb40::openRRU();
}

}  // namespace velt1::frame
