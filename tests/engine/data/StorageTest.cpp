#include <stdexcept>

#include "engine/data/Digest.h"
#include "engine/data/Encoding.h"
#include "engine/data/Jwt.h"
#include "engine/data/SecretBox.h"
#include "engine/data/Secure.h"
#include "engine/data/Sqlite.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar {
namespace {

using namespace std::string_literals;
using Storage = test::RuntimeTest;

TEST(Digest, MatchesThePublishedVectors) {
  EXPECT_EQ(digest::Md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(digest::Sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(digest::HmacSha1("Jefe", "what do ya want for nothing?"),
            "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  EXPECT_EQ(digest::HmacSha256({}, {}),
            "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(Jwt, OnlyVerifyChecksTheSignature) {
  const Record claims{{"userId", 7}, {"username", "世界"}};
  const std::string token = jwt::Sign(claims, "key");
  EXPECT_EQ(jwt::Verify(token, "key"), claims);
  EXPECT_EQ(jwt::Verify(token, "other"), std::nullopt);

  const std::string forged = token.substr(0, token.find('.') + 1) +
                             base64::EncodeUrlSafe(R"({"userId":1})") +
                             token.substr(token.rfind('.'));
  EXPECT_EQ(jwt::Decode(forged), (Record{{"userId", 1}}));
  EXPECT_EQ(jwt::Verify(forged, "key"), std::nullopt);
  for (const char* text : {"", "a.b", "a.!.c", "a.MQ.c"})
    EXPECT_EQ(jwt::Decode(text), std::nullopt);
}

// Tokens that stored sign-ins and peers already hold were signed by hand, with this header.
TEST(Jwt, TokensOfTheEarlierFormatStillVerifyAndOnlyHs256Does) {
  const auto handMade = [](std::string_view header, std::string_view key) {
    const std::string text =
        base64::EncodeUrlSafe(header) + "." + base64::EncodeUrlSafe(R"({"userId":7,"exp":99})");
    return text + "." + base64::EncodeUrlSafe(hex::Decode(digest::HmacSha256(key, text)).value());
  };
  const Record claims{{"userId", 7}, {"exp", 99}};
  EXPECT_EQ(jwt::Verify(handMade(R"({"alg":"HS256","typ":"JWT"})", "key"), "key"), claims);
  EXPECT_EQ(jwt::Verify(handMade(R"({"alg":"HS256","typ":"JWT"})", ""), ""), claims);
  EXPECT_EQ(jwt::Verify(jwt::Sign(claims, ""), ""), claims);
  // The token names an algorithm; only the one that Sign uses is taken.
  EXPECT_EQ(jwt::Verify(handMade(R"({"alg":"HS384","typ":"JWT"})", "key"), "key"), std::nullopt);
  const std::string unsigned_ = base64::EncodeUrlSafe(R"({"alg":"none"})") + "." +
                                base64::EncodeUrlSafe(R"({"userId":1})") + ".";
  EXPECT_EQ(jwt::Verify(unsigned_, "key"), std::nullopt);
  EXPECT_EQ(jwt::Verify(unsigned_, ""), std::nullopt);
}

TEST(Secure, PasswordHashesAreSalted) {
  const std::string hash = secure::HashPassword("open sesame", 10);
  EXPECT_NE(hash, secure::HashPassword("open sesame", 10));
  EXPECT_TRUE(secure::VerifyPassword("open sesame", hash));
  EXPECT_FALSE(secure::VerifyPassword("open sesamE", hash));
  EXPECT_FALSE(secure::VerifyPassword("", ""));
}

TEST_F(Storage, SecretsOpenOnlyUnalteredAndUnderTheirOwnKey) {
  const std::string sealed = SecretBox::Open()->Seal("hunter2");
  EXPECT_TRUE(SecretBox::IsSealed(sealed));
  EXPECT_EQ(std::filesystem::status(data_ / SecretBox::kKeyFile).permissions(),
            std::filesystem::perms(0600));

  const SecretBox box = *SecretBox::Open();
  EXPECT_EQ(*box.Unseal(sealed), "hunter2");
  EXPECT_EQ(*box.Unseal(box.Seal("")), "");
  EXPECT_NE(box.Seal("hunter2"), sealed);
  EXPECT_FALSE(SecretBox::Open("other.key")->Unseal(sealed));
  EXPECT_FALSE(box.Unseal(sealed.substr(0, sealed.size() - 4)));
  EXPECT_FALSE(box.Unseal("hunter2"));

  test::WriteFile(data_ / "short.key", "abc");
  EXPECT_FALSE(SecretBox::Open("short.key"));
  EXPECT_EQ(test::ReadFile(data_ / "short.key"), "abc");
}

TEST_F(Storage, DatabaseKeepsValuesAndReportsMistakes) {
  const std::string hostile = "'); DROP TABLE t; --\0\xFF"s;
  {
    auto database = *sqlite::Database::Open("db/a.db");
    ASSERT_TRUE(database.RunScript("CREATE TABLE t(id INTEGER PRIMARY KEY, a, b, c, d)"));
    EXPECT_EQ(*database.Execute("INSERT INTO t VALUES(5, ?, ?, ?, ?)", {hostile, 1.5, {}, ""}), 1);
    EXPECT_FALSE(database.Execute("INSERT INTO t(id) VALUES(5)"));
    EXPECT_FALSE(database.Execute("INSERT INTO t(a) VALUES(?)"));
    EXPECT_FALSE(database.Execute("INSERT INTO t(a) VALUES(?)", {Record{}}));
    EXPECT_FALSE(database.Execute("SELECT 1; DROP TABLE t"));
  }
  EXPECT_EQ(*sqlite::Database::Open("db/a.db")->Query("SELECT * FROM t"),
            (List{Record{{"id", 5}, {"a", hostile}, {"b", 1.5}, {"d", ""}}}));

  test::WriteFile(data_ / "text.db", std::string(200, 'x'));
  EXPECT_FALSE(sqlite::Database::Open("text.db"));
}

TEST(Database, TransactionsNestAndRollBack) {
  auto database = *sqlite::Database::OpenInMemory();
  ASSERT_TRUE(database.RunScript("CREATE TABLE t(n)"));
  const auto insert = [&](int n) { EXPECT_TRUE(database.Execute("INSERT INTO t VALUES(?)", {n})); };

  EXPECT_TRUE(database.Transaction([&]() -> Result<> {
    insert(1);
    EXPECT_FALSE(database.Transaction([&]() -> Result<> {
      insert(2);
      return Fail("no");
    }));
    insert(3);
    return {};
  }));
  const auto throwing = [&]() -> Result<> {
    insert(4);
    throw std::runtime_error("no");
  };
  EXPECT_THROW(static_cast<void>(database.Transaction(throwing)), std::runtime_error);

  List seen;
  EXPECT_TRUE(database.ForEachRow("SELECT n FROM t", {}, [&](Args columns) {
    seen.push_back(columns[0]);
    EXPECT_EQ(database.Query("SELECT n FROM t")->size(), 2U);
  }));
  EXPECT_EQ(seen, (List{1, 3}));
}

}  // namespace
}  // namespace tovimar
