// Password hashes: libsodium's argon2id in its string form, which carries the
// salt and the cost it was made with.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velt1::nuv40 {

// The cost of a new hash: libsodium's operations and memory limits.
struct PasswordLimits {
  unsigned long long ops;
  std::size_t mem;
};

// libsodium's interactive limits (about 0.1 s and 64 MiB per hash).
PasswordLimits interactiveLimits();
// The weakest limits libsodium allows, for test fixtures.
PasswordLimits minimumLimits();

// The process's setting for new hashes (interactive unless changed).
PasswordLimits passwordLimits();
void setPasswordLimits(PasswordLimits limits);

// The hash of the password; nullopt when it cannot be made (out of memory,
// limits out of range).
std::optional<std::string> hashPassword(std::string_view password, PasswordLimits limits);

// A fixed hash at the interactive limits of a password nobody knows: a
// sign-on for a user without a usable hash is verified against it.
std::string_view placeholderHash();

// True when the hash is a valid argon2id hash of the password; the cost is
// read from the hash.
bool verifyPassword(std::string_view hash, std::string_view password);

}  // namespace velt1::nuv40
