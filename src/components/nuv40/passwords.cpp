/*
 * Makes and checks argon2id password strings through libsodium. Hashing and verifying both ask
 * sodiumReady first, so a library that cannot start gives no hash and no match. The process-wide
 * limits are only a kept setting: hashPassword works with the limits its caller passes, and
 * verifyPassword with the cost written in the hash.
 */
#include "components/nuv40/passwords.h"

#include <sodium.h>

#include <array>

#include "platform/core/shared_value.h"

namespace velt1::nuv40 {
namespace {

Shared<PasswordLimits>& limitsSetting() {
  static Shared<PasswordLimits> setting{interactiveLimits()};
  return setting;
}

bool sodiumReady() {
  // Initialised once, also when threads arrive together. sodium_init answers 1 if the library was
  // already started, hence the test for not negative.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

constexpr std::string_view kArgon2idPrefix = "$argon2id$";

}  // namespace

std::string_view placeholderHash() {
  return "$argon2id$v=19$m=65536,t=2,p=1$LIyjTxArndC2Z9NLj1/sDQ$a5Ive4cbof/kDpyzan3PU9zX1MRfd7cBsTaBf5mpt+E";
}

PasswordLimits interactiveLimits() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordLimits minimumLimits() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

PasswordLimits passwordLimits() { return limitsSetting().get(); }

void setPasswordLimits(PasswordLimits limits) { limitsSetting().set(limits); }

std::optional<std::string> hashPassword(std::string_view password, PasswordLimits limits) {
  if (!sodiumReady()) return std::nullopt;
  std::array<char, crypto_pwhash_STRBYTES> hash{};
  if (crypto_pwhash_str_alg(hash.data(), password.data(), password.size(), limits.ops, limits.mem,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return std::nullopt;
  }
  return std::string(hash.data());
}

bool verifyPassword(std::string_view hash, std::string_view password) {
  // The prefix keeps out the other formats libsodium would verify. STRBYTES counts the closing
  // NUL, so a text of that length or more cannot be such a hash.
  if (!sodiumReady() || !hash.starts_with(kArgon2idPrefix) || hash.size() >= crypto_pwhash_STRBYTES) return false;
  const std::string stored(hash);  // libsodium reads a NUL-terminated hash
  return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

}  // namespace velt1::nuv40
