#include <gtest/gtest.h>

#include "engine/fs/Files.h"
#include "engine/gui/Image.h"
#include "engine/net/HttpClient.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/lumiko/LumikoLocal.h"

// The pictures that the education service's own records name come painted when its data folder
// lacks them, so that its pages show a sign and not a hole.

namespace tovimar::lumiko {
namespace {

class ServicePicturesTest : public test::RuntimeTest {
 protected:
  net::HttpResponse Get(std::string_view path) {
    std::optional<net::HttpResponse> answer;
    const auto call = net::Fetch({.url = lumiko_.Url(path)},
                                 [&](const net::HttpResponse& response) { answer = response; });
    EXPECT_TRUE(RunUntil([&] { return answer.has_value(); }));
    return answer.value_or(net::HttpResponse{});
  }

  gui::Image Picture(std::string_view path) {
    const net::HttpResponse answer = Get(path);
    EXPECT_EQ(answer.status, 200) << path;
    return gui::Image::Decode(answer.body).ValueOr(gui::Image());
  }

  test::LumikoLocal lumiko_;
};

TEST_F(ServicePicturesTest, APropAndAPosterArePaintedAndAFileOfTheFolderWins) {
  const gui::Image coin = Picture("/assets/props/coin.png");
  ASSERT_EQ(coin.Width(), 128);
  EXPECT_EQ(coin.At(64, 10), gui::Color::Rgb(0xf5b301));
  EXPECT_NE(Picture("/assets/props/voucher.png").At(64, 10), coin.At(64, 10));

  // The invitation poster carries the code as a QR code, dark and light modules in its middle.
  const gui::Image poster = Picture("/assets/posters/together.png?code=123456");
  ASSERT_EQ(poster.Height(), 720);
  int dark = 0;
  for (int x = 210; x < 510; x += 3) dark += poster.At(x, 365).r < 80 ? 1 : 0;
  EXPECT_GT(dark, 10);
  EXPECT_EQ(Picture("/assets/posters/default.jpg").Width(), 720);

  EXPECT_EQ(Get("/assets/props/unknown.png").status, 404);
  EXPECT_EQ(Get("/assets/other.png").status, 404);
  ASSERT_TRUE(fs::WriteFile(lumiko_.Folder() / "assets" / "props" / "coin.png", "own"));
  EXPECT_EQ(Get("/assets/props/coin.png").body, "own");
}

}  // namespace
}  // namespace tovimar::lumiko
