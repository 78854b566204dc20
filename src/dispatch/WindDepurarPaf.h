// The purge window: the user picks the purge mode and gives either the
// number of one request or a range of request dates, then confirms.
#pragma once

namespace velt1::dispatch {

void WindDepurarPaf();

}  // namespace velt1::dispatch
