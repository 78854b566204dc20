// The activity log of a logging procedure: emptied when its process starts,
// headed by the process, the user and the company, grown by the process,
// and at the end opened for the user when it grew, else emptied again.
//
//   frame::ActivityLog log;                        // a member of the procedure
//   log.IniciarLogProceso(frame::logHeading("Velt1:BrwMVI", "Registro de …"),
//                         traceSwitch);             // 0: the log is not touched
//   frame::addLogLine("…");                         // the process's own lines
//   log.MostrarLogProceso(window);                  // first step of closing
//
// The procedure opens the log table (qb40::openRRU) with its other tables
// and closes it with them; these routines leave it open as they found it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velt1::frame {

// The first header text of a procedure: "Para el Proceso ", its display
// name, " - ", its title and a blank; the date follows it in the log.
std::string logHeading(std::string_view displayName, std::string_view title);

// Empties the log: closes it, removes its file, creates it again, closes and
// opens it, so it is an empty file open for adding. While other windows
// hold it open the file is emptied in place. false when the file could not
// be emptied (an opening denies writing to it) or opened.
bool ReiniciarLogProceso();

// Adds one line to the log, cut to 1500 characters; false when the log is
// not open or the line could not be written.
bool addLogLine(std::string_view text);

class ActivityLog {
 public:
  int logSwitch() const { return logSwitch_; }
  bool started() const { return started_; }

  // With a log switch other than 0: empties the log, adds the heading
  // followed by today's date ("d6."), then "        El Usuario ",
  // GLO:USUARIO, " De la Empresa " and the clipped GLO:EMPRESA, and notes
  // the log's size. With 0 the log is not touched, now or at the end.
  void IniciarLogProceso(std::string_view heading, int logSwitch = 1);
  // When the log's size differs from the noted one, opens it through the
  // document launcher (its name in GLO:ARCHIVOLOG), provided the file
  // exists; when it is unchanged, empties it. Only a started log is shown.
  void MostrarLogProceso(int window);

 private:
  int logSwitch_ = 0;
  bool started_ = false;
  std::int64_t notedSize_ = -1;
};

}  // namespace velt1::frame
