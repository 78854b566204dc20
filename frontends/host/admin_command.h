// `velt1 admin …`: keeping users and their rights from the command line, and
// the demonstration user that `velt1 init --demo` adds.
#pragma once

#include <string>

namespace velt1::host {

// Exit codes: 0 done, 1 the database refused or failed, 2 bad arguments.
int adminCommand(int argc, char** argv);

// The cost of new password hashes: VELT1_PWHASH=min selects libsodium's
// weakest limits (for test fixtures); anything else keeps the interactive
// limits.
void applyPasswordHashSetting();

// Adds the user "demo" (group ADM) with every right on every procedure when
// it is not there yet. Its password is VELT1_PASSWORD when set, else a
// generated one that is printed once. The database URL must be set.
// Answers false with a message on stderr when it fails.
bool addDemoUser();

}  // namespace velt1::host
