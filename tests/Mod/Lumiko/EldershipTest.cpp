/*
 * Checks the Eldership page against a local service: the picture strings of its slots, the
 * fetching of the code to scan, and the notices for a refused binding status. Requests answer
 * later, so the tests wait for a notice, a log line or a recorded request before they compare. The
 * scene id is shared through SystemLumiko: GetQR sends it and clears it only once a valid code has
 * come.
 */
#include "Mod/Lumiko/cellar/GUI/Eldership/Eldership.h"
#include "Mod/Lumiko/service/LumikoService/Session.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "host/ui/PageManager.h"
#include "tests/Mod/Lumiko/SignIn.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko {
namespace {

using test::WaitUntil;
using testing::Contains;

constexpr char kMobile[] = "13800000501";
constexpr char kPassword[] = "secret-501";
constexpr char kNetwork[] = "网络开小差了，重试一下吧";

class EldershipTest : public test::LumikoTest {
 protected:
  void SignIn() { ASSERT_TRUE(test::SignInWithPassword(lumiko_, kMobile, kPassword)); }
  // Slot numbers start at 1 and iconData at 0. A slot cut from the sheet has a rect, so a missing
  // one tells that a code has taken the place of the white square.
  static bool HasCode() { return !Use<Eldership>().iconData[Eldership::kQrSlot - 1].rect; }
  // Lists the scene ids in the order of the requests, with "none" for a request that carried no
  // id.
  std::vector<std::string> SceneIds() {
    std::vector<std::string> ids;
    for (const auto& request : lumiko_->Requests({"GET", "/users/bind-qr-code"})) {
      ids.push_back(request.Query()["scene_id"].TextOr("none"));
    }
    return ids;
  }
};

TEST_F(EldershipTest, TheSheetsPicturesAndTheCodesSlot) {
  const Eldership& eldership = Use<Eldership>();
  // A slot may be given as text or as a number. The result is the sheet's path followed by "#" and
  // the numbers of the slot's rect; a number beyond the slots gives an empty string.
  EXPECT_EQ(eldership.GetEldershipIconHTMLStr("3"),
            std::string(Eldership::kIconPng) + "#304 46 113 71");
  EXPECT_EQ(eldership.GetEldershipIconHTMLStr(8), eldership.GetEldershipIconHTMLStr(4))
      << "the white square until a code comes";
  EXPECT_EQ(eldership.GetEldershipIconHTMLStr(11), "");
}

TEST_F(EldershipTest, ACodeMustCarryItsTicketAndTakesTheRememberedSceneOnce) {
  SignIn();
  Eldership& eldership = Use<Eldership>();
  SystemLumiko& runtime = Use<SystemLumiko>();
  runtime.WechatSceneId = 55;
  // Status and code both report success, but the address carries the ticket "AAA=1" while the
  // field says "BBB", and this mismatch alone makes the answer unusable.
  lumiko_->AddFault(
      {.on = {"GET", "/users/bind-qr-code"},
       .status = 200,
       .body = R"({"code":200,"data":{"qr_code_url":"http://x/qr?ticket=AAA=1","ticket":"BBB"}})"});
  eldership.GetQR();
  WaitUntil([&] { return !notices_.empty(); });
  EXPECT_THAT(notices_, Contains(kNetwork));
  EXPECT_FALSE(HasCode());
  EXPECT_EQ(runtime.WechatSceneId, Value(55)) << "kept for the next try";

  eldership.GetQR();
  WaitUntil(HasCode);
  EXPECT_THAT(eldership.GetEldershipIconHTMLStr(8), testing::HasSubstr("ticket="));
  EXPECT_TRUE(runtime.WechatSceneId.IsNil());
  eldership.GetQR();
  WaitUntil([&] { return SceneIds().size() == 3; });
  // The refused try kept 55, the second try sent it again and used it up, and the third had none
  // left to send.
  EXPECT_EQ(SceneIds(), (std::vector<std::string>{"55", "55", "none"}));
}

TEST_F(EldershipTest, ARefusedStatusSaysSoOnlyForCode400AndTheParentPageKeepsItsOrder) {
  SignIn();
  Eldership& eldership = Use<Eldership>();
  lumiko_->AddFault(
      {.on = {"GET", "/users/bind-status"}, .status = 500, .body = R"({"code":500})"});
  eldership.GetBindStatus();
  // The page's own answer to the fault comes after the request layer's, which it must not repeat.
  WaitUntil([&] {
    return log_.Text().find("the binding status could not be read: 500") != std::string::npos;
  });
  // Leaves time for a second notice to turn up, which the count of exactly one would then catch.
  Settle();
  // A fault of the server is told once, by the request layer, as for every request.
  EXPECT_EQ(std::ranges::count(notices_, std::string(kNetwork)), 1);
  lumiko_->AddFault(
      {.on = {"GET", "/users/bind-status"}, .status = 400, .body = R"({"code":400})"});
  eldership.GetBindStatus();
  WaitUntil([&] { return std::ranges::count(notices_, std::string(kNetwork)) == 2; });

  lumiko_->ClearFaults();
  eldership.ShowPage(31);
  // Without an argument the page keeps the order 31 from the call before.
  eldership.ShowPage();
  const auto page = host::FindPage("Eldership");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Params().zOrder, 31);
}

}  // namespace
}  // namespace tovimar::lumiko
