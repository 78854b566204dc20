// `velt1 admin …`: keeping users and their rights from the command line, and
// the demonstration user that `velt1 init --demo` adds.
#pragma once

#include <string>

namespace velt1::host {

// Exit codes: 0 done, 1 the database is missing, refused or failed, or the
// user does not exist, 2 bad arguments (an unknown procedure, a user name
// that is empty or longer than its column).
int adminCommand(int argc, char** argv);

// Adds the user "demo" (group ADM) with every right on every procedure when
// it is not there yet. Its password is VELT1_PASSWORD when set, else a
// generated one that is printed once. When the user is there, a password
// given is not taken and a note on stderr says so. The database URL must be
// set. Answers false with a message on stderr when it fails.
bool addDemoUser();

}  // namespace velt1::host
