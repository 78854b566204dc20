// `velt1 run PROCEDURE --script FILE`: drives one exported procedure with
// the scripted user, from a script of JSON lines.
#pragma once

namespace velt1::host {

// Exit codes: 0 every expectation held, 1 one failed, 2 bad script or
// arguments, 3 a time-out, 4 sign-on refused (wrong user or password, or
// the database cannot be opened).
int runCommand(int argc, char** argv);

}  // namespace velt1::host
