#include <jwt.h>
#include <sys/stat.h>

#include "engine/data/Encoding.h"
#include "engine/data/Json.h"
#include "engine/data/Jwt.h"
#include "engine/data/PlayToken.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/TempFolder.h"

namespace tovimar::play_token {
namespace {

using namespace std::chrono_literals;

const Clock::time_point kNow = Clock::time_point(1'800'000'000s);

struct Keys {
  test::TempFolder lumikoFolder, wevoraFolder, strangerFolder;
  Signer lumiko = *Signer::OpenOrCreate(lumikoFolder.Path(), std::string(kLumiko));
  Signer wevora = *Signer::OpenOrCreate(wevoraFolder.Path(), std::string(kWevora));
  /// Another key that calls itself the education service.
  Signer stranger = *Signer::OpenOrCreate(strangerFolder.Path(), std::string(kLumiko));

  Verifier OnlyLumiko() const {
    Verifier verifier;
    EXPECT_TRUE(verifier.AddKey(std::string(kLumiko), lumiko.PublicKeyPem()));
    return verifier;
  }
};

std::string Unsigned(std::string_view header, std::string_view claims) {
  return base64::EncodeUrlSafe(header) + "." + base64::EncodeUrlSafe(claims) + ".";
}

TEST(PlayToken, TheKeyIsMadeOnceAndKeptForTheOwnerAlone) {
  test::TempFolder folder;
  const Signer first = *Signer::OpenOrCreate(folder.Path(), "lumiko");
  struct stat info {};
  ASSERT_EQ(stat((folder / std::string(kPrivateKeyFile)).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_EQ(test::ReadFile(folder / std::string(kPublicKeyFile)), first.PublicKeyPem());
  EXPECT_EQ(Signer::OpenOrCreate(folder.Path(), "lumiko")->PublicKeyPem(), first.PublicKeyPem());

  test::WriteFile(folder / std::string(kPrivateKeyFile), "not a key");
  EXPECT_FALSE(Signer::OpenOrCreate(folder.Path(), "lumiko"));
  Verifier verifier;
  EXPECT_FALSE(verifier.AddKey("lumiko", "not a key"));
  EXPECT_FALSE(verifier.HasKeys());
}

TEST(PlayToken, AGoodTokenGivesItsUserWithinTheSkew) {
  const Keys keys;
  const Verifier verifier = keys.OnlyLumiko();
  const std::string token = keys.lumiko.Sign("1042", "Ann", true, kNow);
  for (const auto at : {kNow - kSkew, kNow, kNow + kLifetime + kSkew}) {
    const auto identity = verifier.Verify(token, at);
    ASSERT_TRUE(identity) << identity.Message();
    EXPECT_EQ(identity->issuer, "lumiko");
    EXPECT_EQ(identity->userId, "1042");
    EXPECT_EQ(identity->name, "Ann");
    EXPECT_TRUE(identity->employee);
    EXPECT_FALSE(identity->tokenId.empty());
    EXPECT_EQ(identity->expiresAt, kNow + kLifetime);
  }
  EXPECT_NE(verifier.Verify(keys.lumiko.Sign("1042", "Ann", true, kNow), kNow)->tokenId,
            verifier.Verify(token, kNow)->tokenId);
  // ES256 signatures are the 64 bytes of r and s, as every other JWT library reads them.
  EXPECT_EQ(base64::Decode(token.substr(token.rfind('.') + 1))->size(), 64U);
}

TEST(PlayToken, WhatAnAttackerTriesIsRefused) {
  const Keys keys;
  const Verifier verifier = keys.OnlyLumiko();
  const std::string good = keys.lumiko.Sign("7", "Teacher", true, kNow);
  const std::string claims = R"({"iss":"lumiko","sub":"7","aud":"tovimar-multiplayer",)"
                             R"("exp":1800000300,"nbf":1800000000,"jti":"x"})";
  const struct {
    const char* what;
    std::string token;
    Clock::time_point at = kNow;
  } cases[] = {
      {"signed by another key", keys.stranger.Sign("7", "Teacher", true, kNow)},
      {"from the other service", keys.wevora.Sign("7", "Teacher", true, kNow)},
      {"expired", good, kNow + kLifetime + kSkew + 1s},
      {"not valid yet", good, kNow - kSkew - 1s},
      {"alg none", Unsigned(R"({"alg":"none","typ":"JWT"})", claims)},
      {"HS256 keyed with the public key",
       jwt::Sign(jwt::Decode(good).value(), keys.lumiko.PublicKeyPem())},
      {"another signature",
       good.substr(0, good.rfind('.') + 1) +
           keys.lumiko.Sign("8", "x", false, kNow).substr(good.rfind('.') + 1)},
      {"signature cut short", good.substr(0, good.size() - 4)},
      {"claims changed after signing", good.substr(0, good.find('.') + 1) +
                                           base64::EncodeUrlSafe(claims) +
                                           good.substr(good.rfind('.'))},
      {"empty", ""},
      {"too long", good + std::string(5000, 'A')},
      {"no token", "a.b"},
  };
  for (const auto& attempt : cases) {
    const auto identity = verifier.Verify(attempt.token, attempt.at);
    EXPECT_FALSE(identity) << attempt.what;
  }
  EXPECT_TRUE(verifier.Verify(good, kNow));
}

TEST(PlayToken, AnUnknownIssuerIsShownWithoutWhatCouldForgeALogLine) {
  const Verifier verifier = Keys().OnlyLumiko();
  const std::string token = Unsigned(R"({"alg":"ES256","typ":"JWT"})",
                                     R"({"iss":"x\n2030-01-01 info [Server] forged","sub":"7"})");
  const auto identity = verifier.Verify(token, kNow);
  ASSERT_FALSE(identity);
  EXPECT_EQ(identity.Message(),
            "no key for the play token's issuer \"x?2030-01-01?info?[Server]?forged\"");
}

/// Public keys of the right kind on other curves: P-384 and the one that some coins use.
constexpr std::string_view kOtherCurves[] = {
    "-----BEGIN PUBLIC KEY-----\n"
    "MHYwEAYHKoZIzj0CAQYFK4EEACIDYgAEdeXMMahwM0ZF/8arWqozFU3uL+iUfZTL\n"
    "tanKE9NkPvDCkLlLnWQt/So+aa7QSmYklN+pbLJ7Mvj3LJ0uoxHUcgi979J+8D9x\n"
    "pgdqXf7/3AJilyugGuWRMkABOH/LwFeS\n"
    "-----END PUBLIC KEY-----\n",
    "-----BEGIN PUBLIC KEY-----\n"
    "MFYwEAYHKoZIzj0CAQYFK4EEAAoDQgAEx6WhkKjL9iLiwn0ZurFcg7LKqvp1Hp9Y\n"
    "LyqvqB0Jkr84xGERPclmIP/mJKbh4B2O1W27zYfH1NpxcXMTEZJ8TQ==\n"
    "-----END PUBLIC KEY-----\n"};

// r and s travel as 32 bytes each whatever their size, so one in about 128 signatures has a number
// that begins with a zero byte; the check must read those as well as the others.
TEST(PlayToken, SignaturesOfEveryShapeAreReadAndOtherCurvesAreRefused) {
  const Keys keys;
  const Verifier verifier = keys.OnlyLumiko();
  std::string leadingZero;
  for (int attempt = 0; attempt < 3000 && leadingZero.empty(); ++attempt) {
    std::string token = keys.lumiko.Sign("7", "Ann", false, kNow);
    const std::string raw = *base64::Decode(token.substr(token.rfind('.') + 1));
    if (raw[0] == '\0' || raw[32] == '\0') leadingZero = std::move(token);
  }
  ASSERT_FALSE(leadingZero.empty());
  EXPECT_TRUE(verifier.Verify(leadingZero, kNow));

  const std::string good = keys.lumiko.Sign("7", "Ann", false, kNow);
  const std::string signedPart = good.substr(0, good.rfind('.') + 1);
  const std::string raw = *base64::Decode(good.substr(good.rfind('.') + 1));
  for (const std::string& signature : {raw + '\0', std::string(1, '\0') + raw, raw.substr(1),
                                       std::string(64, '\0'), std::string(64, '\xff')}) {
    EXPECT_FALSE(verifier.Verify(signedPart + base64::EncodeUrlSafe(signature), kNow))
        << signature.size();
  }

  Verifier other;
  for (const std::string_view pem : kOtherCurves) {
    EXPECT_FALSE(other.AddKey(std::string(kLumiko), pem)) << pem;
  }
  EXPECT_FALSE(other.HasKeys());
}

/// A token that the service's own key signs with any claims, as only the service could make.
std::string SignedByTheService(const test::TempFolder& folder, const Record& claims) {
  const std::string pem = test::ReadFile(folder / std::string(kPrivateKeyFile));
  jwt_t* token = nullptr;
  EXPECT_EQ(jwt_new(&token), 0);
  EXPECT_EQ(jwt_set_alg(token, JWT_ALG_ES256, reinterpret_cast<const unsigned char*>(pem.data()),
                        static_cast<int>(pem.size())),
            0);
  EXPECT_EQ(jwt_add_grants_json(token, json::Encode(claims).c_str()), 0);
  char* encoded = jwt_encode_str(token);
  std::string text = encoded ? encoded : "";
  std::free(encoded);
  jwt_free(token);
  return text;
}

TEST(PlayToken, ANameLongerThanANicknameMayBeIsNeitherSignedNorAdmitted) {
  const Keys keys;
  const Verifier verifier = keys.OnlyLumiko();
  const std::string longest(kLongestName, 'n');
  EXPECT_EQ(verifier.Verify(keys.lumiko.Sign("7", longest, false, kNow), kNow)->name, longest);
  EXPECT_EQ(keys.lumiko.Sign("7", longest + "n", false, kNow), "");

  const std::string handMade =
      SignedByTheService(keys.lumikoFolder, Record{{"iss", "lumiko"},
                                                   {"sub", "7"},
                                                   {"name", longest + "n"},
                                                   {"aud", std::string(kAudience)},
                                                   {"exp", 1'800'000'300},
                                                   {"nbf", 1'800'000'000},
                                                   {"jti", "x"}});
  const auto identity = verifier.Verify(handMade, kNow);
  ASSERT_FALSE(identity);
  EXPECT_EQ(identity.Message(), "the play token's name is longer than 64 bytes");
}

TEST(PlayToken, EachKeyAdmitsOnlyItsOwnService) {
  const Keys keys;
  Verifier both;
  ASSERT_TRUE(both.AddKey(std::string(kLumiko), keys.lumiko.PublicKeyPem()));
  ASSERT_TRUE(both.AddKey(std::string(kWevora), keys.wevora.PublicKeyPem()));
  EXPECT_EQ(both.Verify(keys.wevora.Sign("7", "w", false, kNow), kNow)->issuer, "wevora");
  EXPECT_EQ(both.Verify(keys.lumiko.Sign("7", "l", false, kNow), kNow)->issuer, "lumiko");
  // The platform's key is given as the education service's: its tokens still name their issuer.
  Verifier crossed;
  ASSERT_TRUE(crossed.AddKey(std::string(kLumiko), keys.wevora.PublicKeyPem()));
  EXPECT_FALSE(crossed.Verify(keys.lumiko.Sign("7", "l", false, kNow), kNow));
  EXPECT_FALSE(crossed.Verify(keys.wevora.Sign("7", "w", false, kNow), kNow));
}

// The lesson that the service has let the user into travels signed, and only as it was signed.
TEST(PlayToken, TheLessonOfTheRoomThatTheUserEnteredIsSignedIn) {
  const Keys keys;
  const Verifier verifier = keys.OnlyLumiko();
  const Lesson lesson{.world = "52011", .code = "123456", .places = 30};
  const auto identity = verifier.Verify(keys.lumiko.Sign("7", "Ann", false, kNow, lesson), kNow);
  ASSERT_TRUE(identity) << identity.Message();
  EXPECT_EQ(identity->lesson, lesson);
  EXPECT_EQ(identity->lesson->places, 30);
  EXPECT_FALSE(verifier.Verify(keys.lumiko.Sign("7", "Ann", false, kNow), kNow)->lesson);
  EXPECT_EQ(keys.lumiko.Sign("7", "Ann", false, kNow,
                             Lesson{.world = "1", .code = "1" + std::string(64, '1')}),
            "");

  // A claim of another shape is refused whole, not taken as none.
  const auto expires =
      std::chrono::duration_cast<std::chrono::seconds>((kNow + 1min).time_since_epoch()).count();
  for (const Value& claim :
       {Value("123456"), Value(Record{{"code", 123456}, {"world", "52011"}}),
        Value(Record{{"code", "1"}}), Value(Record{{"code", "1"}, {"world", "2"}, {"places", -3}}),
        Value(Record{{"code", "1"}, {"world", "2"}, {"places", "30"}})}) {
    const std::string token = SignedByTheService(keys.lumikoFolder, {{"iss", "lumiko"},
                                                                     {"sub", "7"},
                                                                     {"aud", kAudience},
                                                                     {"exp", expires},
                                                                     {"jti", "x"},
                                                                     {"lesson", claim}});
    EXPECT_EQ(verifier.Verify(token, kNow).Message(), "the play token's lesson cannot be read")
        << json::Encode(claim);
  }
}

}  // namespace
}  // namespace tovimar::play_token
