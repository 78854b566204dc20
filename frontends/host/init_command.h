// `velt1 init`: creating or upgrading a database, and on request the
// demonstration data with its user.
#pragma once

namespace velt1::host {

// Exit codes: 0 done, 1 the database could not be opened or prepared
// (nothing was changed), 2 bad arguments (said on stderr; the caller adds the
// usage).
int initCommand(int argc, char** argv);

}  // namespace velt1::host
