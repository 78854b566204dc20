// The library's one internal exception. When the user answers "end" to the
// error manager's stop message, the error manager throws ProcedureEnd; only a
// procedure body catches it, tears its procedure down and answers cancelled,
// so the caller goes on and the process never ends.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace velt1::ui {

class ProcedureEnd final : public std::exception {
 public:
  explicit ProcedureEnd(std::string procedure = {}) : procedure_(std::move(procedure)) {}
  const char* what() const noexcept override { return "procedure ended by the user"; }
  // The error manager's procedure name when the user ended it; may be empty.
  const std::string& procedure() const { return procedure_; }

 private:
  std::string procedure_;
};

// Depth of procedure bodies running on the calling thread. The error manager
// throws ProcedureEnd only inside one: outside, nothing would catch it, so
// "end" is taken as "carry on" there.
inline int& procedureBodyDepth() {
  static thread_local int depth = 0;
  return depth;
}

// Marks the calling thread as running a procedure body for its lifetime.
class ProcedureBodyScope {
 public:
  ProcedureBodyScope() { ++procedureBodyDepth(); }
  ~ProcedureBodyScope() { --procedureBodyDepth(); }
  ProcedureBodyScope(const ProcedureBodyScope&) = delete;
  ProcedureBodyScope& operator=(const ProcedureBodyScope&) = delete;

  static bool active() { return procedureBodyDepth() > 0; }
};

// Runs body as a procedure body. Answers false when the user ended the
// procedure; its objects have been destroyed by then, as body unwound.
template <class Body>
bool runProcedureBody(Body&& body) {
  ProcedureBodyScope scope;
  try {
    std::forward<Body>(body)();
    return true;
  } catch (const ProcedureEnd&) {
    return false;
  }
}

}  // namespace velt1::ui
