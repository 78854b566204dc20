// The level an operation of the class library answers: Benign when it did
// what was asked, Notify when it could not but nothing is wrong (no such row,
// end of the rows), Fatal when it failed.
#pragma once

namespace velt1 {

enum class Level { Benign, Notify, Fatal };

}  // namespace velt1
