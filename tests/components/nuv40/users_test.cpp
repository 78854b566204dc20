// Users and their passwords: only argon2id hashes are stored, and sign-on
// checks them; on both engines.
#include <string>

#include "components/nuv40/passwords.h"
#include "components/nuv40/security_admin.h"
#include "support/database_test.h"

namespace velt1::test {
namespace {

// The space and the ñ, which takes two bytes in UTF-8, take hashing and verification through more
// than plain ASCII. The wrong passwords below stay close to this one, differing in the last digit
// or in the case of the first letter.
constexpr const char* kPassword = "Clave-de-prueba ñ 1";

// Each test starts with the user ana in group VEN and no password. storedHash reads CLAVE straight
// from NUS, so a test sees what was written and not what the nuv40 functions say about it.
class Users : public DatabaseTest {
 protected:
  void SetUp() override {
    if (!setUpTables()) return;
    ASSERT_TRUE(nuv40::addUser("ana", "VEN").ok());
  }

  std::string storedHash(const std::string& user) {
    auto rows = conn_->query("SELECT CLAVE FROM NUS WHERE USUARIO = '" + user + "'");
    return rows->next() ? rows->text(0) : "<none>";
  }
};

TEST_P(Users, DatabaseHoldsOnlyAnArgon2idHash) {
  // The minimum limits keep the hashing cheap, because these tests set passwords many times; the
  // cost of real sign-on is checked in the Passwords test.
  ASSERT_TRUE(nuv40::setPassword("ana", kPassword, nuv40::minimumLimits()).ok());
  const std::string hash = storedHash("ana");
  EXPECT_TRUE(hash.starts_with("$argon2id$")) << "stored text is not an argon2id hash";
  EXPECT_EQ(hash.find(kPassword), std::string::npos);
  // The cost given is the one stored (8 KiB, one pass), so verification reads it.
  EXPECT_NE(hash.find("$m=8,t=1,"), std::string::npos) << hash;
  EXPECT_TRUE(nuv40::verifyPassword(hash, kPassword));
  // Only the last character differs, so this fails if the end of the password is left out of the
  // hash.
  EXPECT_FALSE(nuv40::verifyPassword(hash, "Clave-de-prueba ñ 2"));
  EXPECT_FALSE(nuv40::verifyPassword(hash, ""));

  // The same password hashed again gets a fresh salt.
  ASSERT_TRUE(nuv40::setPassword("ana", kPassword, nuv40::minimumLimits()).ok());
  // The salt is part of the encoded text, so the same password at the same cost must still give
  // another string.
  EXPECT_NE(storedHash("ana"), hash);
}

TEST_P(Users, AuthenticateAnswersTheGroupOnlyForTheRightPassword) {
  // SetUp gave ana no password, and an empty one typed at sign-on must not count as equal to one
  // that was never set.
  EXPECT_FALSE(nuv40::authenticate("ana", "").has_value()) << "a user without a password signed on";
  ASSERT_TRUE(nuv40::setPassword("ana", kPassword, nuv40::minimumLimits()).ok());

  EXPECT_EQ(nuv40::authenticate("ana", kPassword), std::optional<std::string>("VEN"));
  // Only the case of the first letter differs: passwords are compared exactly, without folding
  // case.
  EXPECT_FALSE(nuv40::authenticate("ana", "clave-de-prueba ñ 1").has_value());
  EXPECT_FALSE(nuv40::authenticate("nadie", kPassword).has_value());

  // Switching the user off refuses even the right password. Switching it on again brings the old
  // password back without another setPassword, so the flag must leave the stored hash alone.
  ASSERT_TRUE(nuv40::setUserActive("ana", false).ok());
  EXPECT_FALSE(nuv40::authenticate("ana", kPassword).has_value());
  ASSERT_TRUE(nuv40::setUserActive("ana", true).ok());
  EXPECT_TRUE(nuv40::authenticate("ana", kPassword).has_value());
}

TEST_P(Users, ChangesToUnknownOrDuplicateUsersFail) {
  // ana exists since SetUp; asking for another group does not turn the call into an update.
  EXPECT_FALSE(nuv40::addUser("ana", "ADM").ok());
  EXPECT_FALSE(nuv40::setPassword("nadie", kPassword, nuv40::minimumLimits()).ok());
  EXPECT_FALSE(nuv40::setUserActive("nadie", false).ok());
  EXPECT_FALSE(nuv40::addUser("  ", "ADM").ok());
}

// A name is never cut to the column: a longer one is no user, and cannot be
// made one.
TEST_P(Users, NamesLongerThanTheColumnAreNoUsers) {
  // Thirty characters is the longest name accepted, so one more letter gives a name that would
  // become this one if it were cut.
  const std::string wide(30, 'w');
  ASSERT_TRUE(nuv40::addUser(wide, "VEN").ok());
  ASSERT_TRUE(nuv40::setPassword(wide, kPassword, nuv40::minimumLimits()).ok());
  EXPECT_TRUE(nuv40::authenticate(wide, kPassword).has_value());
  EXPECT_FALSE(nuv40::authenticate(wide + "w", kPassword).has_value());
  // Cut to thirty characters, this call would replace the password of the shorter user with
  // "otra"; the sign-on that follows shows that it did not.
  EXPECT_FALSE(nuv40::setPassword(wide + "x", "otra", nuv40::minimumLimits()).ok());
  EXPECT_TRUE(nuv40::authenticate(wide, kPassword).has_value()) << "the longer name changed the shorter one";

  struct Case {
    std::string name, message;
  };
  // Blank names count as missing. The last case has 29 + 2 = 31 characters, one too many, and
  // takes 33 bytes in UTF-8; the name accepted after the loop has 30 characters in 31 bytes. The
  // limit therefore counts characters, not bytes.
  for (const Case& c : {Case{"", "falta el nombre del usuario"}, Case{"  ", "falta el nombre del usuario"},
                        Case{wide + "z", "el nombre del usuario tiene más de 30 caracteres"},
                        Case{std::string(29, 'n') + "ññ", "el nombre del usuario tiene más de 30 caracteres"}}) {
    EXPECT_EQ(nuv40::addUser(c.name, "VEN").text, c.message) << c.name;
  }
  EXPECT_TRUE(nuv40::addUser(std::string(29, 'n') + "ñ", "VEN").ok()) << "thirty characters, more bytes";
  EXPECT_TRUE(nuv40::findUser("ana").ok());
  EXPECT_EQ(nuv40::findUser("nadie").text, "El usuario no existe");
  EXPECT_EQ(nuv40::findUser(wide + "w").text, "El usuario no existe");
}

// Unknown users are checked against a hash of the cost real ones have, so a
// refusal takes as long either way.
TEST(Passwords, ThePlaceholderHashHasTheInteractiveCost) {
  const nuv40::PasswordLimits limits = nuv40::interactiveLimits();
  const std::string hash(nuv40::placeholderHash());
  EXPECT_TRUE(hash.starts_with("$argon2id$")) << hash;
  // The limit is held in bytes while the m= field of an argon2 hash is in KiB, hence the division:
  // 8192 bytes are written as m=8.
  EXPECT_NE(hash.find("$m=" + std::to_string(limits.mem / 1024) + ",t=" + std::to_string(limits.ops) + ","),
            std::string::npos)
      << hash;
  EXPECT_FALSE(nuv40::verifyPassword(hash, ""));
}

TEST_P(Users, TextThatIsNotAHashMatchesNothing) {
  // Here the stored text equals the password given, so a fallback to plain comparison would let it
  // in.
  EXPECT_FALSE(nuv40::verifyPassword(kPassword, kPassword)) << "a password stored in the clear was accepted";
  EXPECT_FALSE(nuv40::verifyPassword("", ""));
  // The prefix and the cost are well formed but salt and digest are absent, so recognising the
  // prefix is not enough to accept a text.
  EXPECT_FALSE(nuv40::verifyPassword("$argon2id$v=19$m=8,t=1,p=1$", ""));
}

VELT1_ON_BOTH_ENGINES(Users);

}  // namespace
}  // namespace velt1::test
