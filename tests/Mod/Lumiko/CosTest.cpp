/*
 * Request signatures, percent encoding and storage addresses are compared with fixed results. The
 * signature depends on the test clock, so its expected text holds for that time only.
 */
#include "Mod/Lumiko/util/cosv5/Utils.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko::cosv5 {
namespace {

class CosSigningTest : public test::RuntimeTest {};

TEST_F(CosSigningTest, SignsAsTheServiceDoes) {
  // Worked out apart, with Python's hmac, for the test clock's 2024-03-15 02:00 UTC.
  const auto auth = GetAuth({.SecretId = "AKIDtest",
                             .SecretKey = "secret",
                             .Method = "PUT",
                             .Key = "game/a b.zip",
                             .Query = Record{{"b", "2"}, {"A a", "x/y"}},
                             .Headers = Record{{"Content-Type", "application/zip"}}});
  // The signing window opens one second before the clock's 1710468000 and lasts 7,200 seconds.
  // Parameter names are lowercased, encoded and sorted, so "A a" is listed as a%20a ahead of b.
  EXPECT_EQ(auth,
            "q-sign-algorithm=sha1&q-ak=AKIDtest&q-sign-time=1710467999;1710475199&"
            "q-key-time=1710467999;1710475199&q-header-list=content-type&"
            "q-url-param-list=a%20a;b&q-signature=6ed0b6abe744c6c23a3f79406ef521543f8aa024");
}

TEST_F(CosSigningTest, WithoutListsOrSecretsTheHeaderSaysSo) {
  const auto auth = GetAuth({.SecretId = "id", .SecretKey = "key", .Key = "/k"});
  ASSERT_TRUE(auth);
  EXPECT_THAT(*auth, testing::HasSubstr("&q-header-list=&q-url-param-list=&q-signature="));
  // Either secret missing yields no header at all, whereas empty lists still leave their labels in
  // it.
  EXPECT_EQ(GetAuth({.SecretKey = "key"}), std::nullopt);
  EXPECT_EQ(GetAuth({.SecretId = "id"}), std::nullopt);
  EXPECT_THAT(log_.Text(), testing::HasSubstr("SecretId 必填"));
}

TEST_F(CosSigningTest, EncodesAndBuildsAddresses) {
  EXPECT_EQ(encodeURIComponent("a b/中-_.!~*'()"), "a%20b%2F%E4%B8%AD-_.!~*'()");
  EXPECT_EQ(Table2Str({}), "");
  // Names are lowercased before sorting; otherwise B would come ahead of a.
  EXPECT_EQ(GetTableKeys(Record{{"B", 1}, {"a", 2}}, true), (std::vector<std::string>{"a", "b"}));
  // The dot belongs to the folder, so the file has no extension and gets the general type.
  EXPECT_EQ(MimeTypeOf("dir.v2/file"), "application/octet-stream");
  EXPECT_EQ(MimeTypeOf("x/house.ZIP"), "application/zip");
  // An empty region falls back to ap-guangzhou.
  EXPECT_EQ(GetUrl("b", "", "/p.zip"), "http://127.0.0.1:8290/cumulo/b/ap-guangzhou/p.zip");
  EXPECT_EQ(GetCdnUrl("b", "/p.zip"), "http://127.0.0.1:8290/cumulo-cdn/b/p.zip");
}

}  // namespace
}  // namespace tovimar::lumiko::cosv5
