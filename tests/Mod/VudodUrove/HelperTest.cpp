/*
 * Checks the mod's formatting, time, comparison and input helpers, then the hosts chosen for an
 * environment, and last its windows, message boxes and signed-in links. Most helper tests are
 * tables of inputs and expected results run through one loop. The window tests drive the real
 * message box and page code and look at the outcome in the store, in the open pages and in what
 * the fixture recorded. Where a test changes a setting or the time zone, it restarts before it
 * asks for results.
 */
#include "Mod/VudodUrove/VudodUrove.h"
#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/helper/GitEncoding.h"
#include "Mod/VudodUrove/helper/Utils.h"
#include "Mod/VudodUrove/helper/Validated.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "engine/data/Url.h"
#include "engine/runtime/Time.h"
#include "host/ui/PageManager.h"
#include "tests/support/vudod/VudodTest.h"

namespace tovimar::vudod {
namespace {

using namespace Utils;
using testing::ElementsAre;
using testing::HasSubstr;
using UtilsTest = test::RuntimeTest;
using WindowsTest = test::VudodTest;

// Sizes are rounded to two decimals and lose trailing zeros: 1,300,000 / 1,048,576 is 1.2398,
// hence "1.24M". Rounding can lift a size into the next unit: 1,048,575 bytes would be 1024 KB and
// so reads "1 MB". GB is the largest unit, so 5000 GB stays as it is.
TEST_F(UtilsTest, FormatsTexts) {
  // Some results are less obvious. A bare "\n" is encoded as "\r\n", so "\r\n" gains a second
  // "%0D". Implode stops at the first nil and drops "b". RemoveLineEnding takes out spaces too.
  // FixCenter centres in 1280 by 720: (1280 - 101) / 2 is 589.5 and (720 - 100) / 2 is 310. Base32
  // leaves "abc" readable but encodes "a_b", and Unbase32 undoes either form.
  const std::pair<std::string, const char*> cases[] = {
      {UrlEncode("a b&c~!é"), "a+b%26c~%21%C3%A9"},
      {EncodeURIComponent("a b/\r\n"), "a%20b%2F%0D%0D%0A"},
      {FormatFileSize({}), "0"},
      {FormatFileSize(0), "0M"},
      {FormatFileSize(1536, SizeUnit::KB), "1.5KB"},
      {FormatFileSize(1'300'000), "1.24M"},
      {FormatSize(0), "0 B"},
      {FormatSize(1023), "1023 B"},
      {FormatSize(25'907), "25.3 KB"},
      {FormatSize(12'288'338), "11.72 MB"},
      {FormatSize(1'048'575), "1 MB"},
      {FormatSize(1'610'612'736), "1.5 GB"},
      {FormatSize(5'000ULL << 30), "5000 GB"},
      {ShortNumber(9'999), "9999"},
      {ShortNumber(12'345), "1万"},
      {ShortNumber(123'456'789), "1亿"},
      {ShortNumber(1'000'000'000'000), "0"},
      {RemoveLineEnding(" 12 3\r\n"), "123"},
      {Implode(",", {"a", 2, Value(), "b"}), "a,2"},
      {WordsLimit("short"), "short"},
      {WordsLimit("short", 1), "short..."},
      {WordsLimit("一二三四五六七八九十一二三四五"), "一二三四五六七八..."},
      {WordsLimit(std::string(60, 'w')), "wwwwwwwwwwwwwwwww..."},
      {FixCenter(101, 100), "margin-left:589.5;margin-top: 310"},
      {GitEncoding::Base32("abc"), "world_abc"},
      {GitEncoding::Base32("a_b"), "world_base32_mfpwe"},
      {GitEncoding::Unbase32(GitEncoding::Base32("我的 1")), "我的 1"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST_F(UtilsTest, ReadsThePlatformsTimesAsUtcInEveryZone) {
  constexpr std::int64_t kInstant = 1'631'867'400;
  for (const auto offset : {8h, -5h}) {
    environment_.utcOffset = offset;
    Restart();
    // A time without a zone is read as local. At +8h, 08:30 local is 28,800 seconds before 08:30
    // UTC; at -5h it is 18,000 seconds after.
    const std::int64_t asLocal = kInstant - std::chrono::seconds(offset).count();
    // The trailing "Z" makes this UTC under both offsets. The 59 seconds are dropped, since
    // kInstant is 08:30:00.
    EXPECT_EQ(UnifiedTimestampFormat("2021-09-17T08:30:59.000Z"), kInstant);
    EXPECT_EQ(UnifiedTimestampFormat("2021-09-17 08-30"), asLocal);
    EXPECT_EQ(DatetimeToTimestamp("2021-09-17 08:30:05"), asLocal + 5);
    EXPECT_EQ(TimestampToDatetime(asLocal), "2021-09-17 08:30:00");
    EXPECT_EQ(GetCurrentTime(true), DatetimeToTimestamp("2024-03-15 02:00:00"));
  }
  EXPECT_EQ(UnifiedTimestampFormat("Today"), 0);
  EXPECT_EQ(DatetimeToTimestamp("2021-09"), 0);
}

TEST_F(UtilsTest, TellsAges) {
  // Ages are rounded up within their unit: 599 seconds are 10 minutes, and 2,592,001, one second
  // over 30 days, are already 2 months. A year is 360 days here, and from 20 such years on the
  // date itself is shown. A time in the future gives an empty text.
  const std::pair<std::int64_t, const char*> cases[] = {
      {-1, ""},
      {29, "刚刚"},
      {30, "1分钟前"},
      {599, "10分钟前"},
      {600, "1小时前"},
      {86'400, "1天前"},
      {2'592'000, "1个月前"},
      {2'592'001, "2个月前"},
      {31'104'000, "1年前"},
      {622'080'000, "2004-06-28 10:00"},
  };
  for (const auto& [age, text] : cases) EXPECT_EQ(RecentDatetimeFormat(UnixTime() - age), text);
}

TEST_F(UtilsTest, EquivalenceIsOneSided) {
  const Record small{{"a", List{1, 2}}};
  const Record large = MergeTable(small, {{"b", false}});
  EXPECT_TRUE(IsEquivalent(small, large));
  EXPECT_FALSE(IsEquivalent(large, small));
  // The first table's keys are looked up in the second, and a false value counts as no match. So a
  // table that holds one isn't even equivalent to itself.
  EXPECT_FALSE(IsEquivalent(large, large));
  EXPECT_FALSE(IsEquivalent(small, Record{{"a", List{1, 2, 3}}}));
}

TEST_F(UtilsTest, AWorldIsSharedByItsFolderNotByItsName) {
  const std::string worlds = GetWorldFolderFullPath();
  EXPECT_TRUE(IsSharedWorld({.worldpath = worlds + "/_shared/bobby/farm/"}));
  EXPECT_TRUE(IsSharedWorld({.project = {.memberCount = 2}}));
  EXPECT_FALSE(IsSharedWorld({.project = {.memberCount = 1}}));
  EXPECT_FALSE(IsSharedWorld({.worldpath = GetWorldPathByFolderName("un_shared")}));
  // The folder name must match as a whole: neither "un_shared" nor "_shared_not" counts, though
  // both contain "_shared".
  EXPECT_FALSE(IsSharedWorld({.worldpath = worlds + "/_shared_not/"}));
  EXPECT_EQ(GetWorldPathByFolderName("../elsewhere"), "");
}

TEST(ValidatedTest, ChecksWhatUsersType) {
  using namespace Validated;
  // The rows sit on the limits. An account has 4 to 20 characters and starts with a letter, which
  // AccountCompatible doesn't ask for. Password length is counted in bytes: the two Chinese
  // characters take 6 in UTF-8 and pass, while "abc" with 3 fails.
  const struct {
    bool (*check)(std::string_view);
    std::vector<std::string> good, bad;
  } cases[] = {
      {Account, {"abc1"}, {"1abc", "abc", "ab_c", std::string(21, 'a'), ""}},
      {AccountCompatible, {"1abc", std::string(20, 'a')}, {"用户名字"}},
      {Email, {" a.b_c@d-e.f.cn "}, {"a.b@cn", "@a.cn", "a@.cn", "a@b.c1", "a@b@c.cn", "a@b."}},
      {Phone, {"13800000000"}, {"1380000000", "1380000000a"}},
      {Password, {"密码", std::string(24, 'x')}, {"abc", std::string(25, 'x')}},
  };
  for (const auto& [check, good, bad] : cases) {
    for (const auto& text : good) EXPECT_TRUE(check(text)) << text;
    for (const auto& text : bad) EXPECT_FALSE(check(text)) << text;
  }
}

TEST_F(UtilsTest, EachEnvironmentHasItsHosts) {
  environment_.settings = {{"platform_url", "http://p/"},    {"api_url", "https://api"},
                           {"cdn_url", "https://cdn"},       {"stage_api_url", "http://stage"},
                           {"upload_url", "https://upload"}, {"stage_archive_url", "http://zips"}};
  const struct {
    const char *given, *env, *api, *cdn, *archive;
    int homeWorld;
  } cases[] = {
      {"online", "ONLINE", "https://api", "https://cdn", "http://p", 19759},
      {"LOCAL", "LOCAL", "http://stage", "http://stage", "http://zips", 0},
      {"RELEASE", "RELEASE", "http://p", "http://p", "http://zips", 1296},
  };
  for (const auto& c : cases) {
    environment_.settings["http_env"] = c.given;
    Restart();
    EXPECT_EQ(WevoraService::GetEnv(), c.env);
    EXPECT_EQ(WevoraService::GetCoreApi(), c.api + std::string("/core/v0"));
    EXPECT_EQ(WevoraService::GetApiCdnApi(), c.cdn + std::string("/core/v0"));
    EXPECT_EQ(Config::GetValue(Config::kQiniuGitZip), c.archive);
    EXPECT_EQ(Config::GetValue(Config::kQiniuList), "https://upload");
    EXPECT_EQ(Config::GetValue(Config::kHomeWorldId), c.homeWorld);
  }
}

TEST_F(WindowsTest, RecordsTheCommitInAFreshlyDownloadedFolder) {
  GetStore().Set(keys::kCurrentWorld, {.foldername = "小屋"});
  EXPECT_FALSE(WevoraService::SetCurrentCommitId());
  EXPECT_EQ(WevoraService::GetShareUrl(), "");

  const std::string path = test::CreateWorld("小屋");
  // The entry has no `worldpath`; recording the commit fills it in from the folder name, as the
  // last check of the store shows.
  GetStore().Set(keys::kCurrentWorld,
                 {.foldername = "小屋", .lastCommitId = "c1", .wvProjectId = 9});
  ASSERT_TRUE(WevoraService::SetCurrentCommitId());
  EXPECT_EQ(WevoraService::GetShareUrl(), platform_.Url("/pbl/project/9/"));
  EXPECT_EQ(GetStore().Get(keys::kCurrentWorld)->worldpath, GetWorldPathByFolderName("小屋"));

  // The commit must outlast a restart, so it can't be held in memory alone.
  RestartMods();
  EXPECT_EQ(VudodUrove::Current().GetWorldData("revision", path)["id"], "c1");
  EXPECT_EQ(VudodUrove::Current().GetWorldData("username", path), "");
}

TEST_F(WindowsTest, AWindowIsInTheStoreWhileOpenAndToggles) {
  const WindowRequest request{.url = "(ws)Sample", .name = "S", .width = 200, .height = 100};
  const auto page = ShowWindow(request);
  EXPECT_EQ(page->TemplatePath(), "Mod/VudodUrove/cellar/Sample/Sample.html");
  // Positions are measured from the centre: half of 200 by 100 puts the corner at -100, -50.
  EXPECT_EQ(page->Params().rect, (gui::Rect{-100, -50, 200, 100}));
  EXPECT_EQ(GetStore().Get("page/S"), Value(page));

  // The same request again closes the open window and returns null, so callers must expect no
  // page.
  EXPECT_EQ(ShowWindow(request), nullptr);
  EXPECT_TRUE(GetStore().Get("page/S").IsNil());
}

TEST_F(WindowsTest, AnEnglishPageIsPreferredWhereThereIsOne) {
  test::WriteFile(data_ / "Mod/VuvuzuzuRer/components/a/b.en.html", "");
  environment_.settings["lang"] = "enUS";
  RestartMods();
  EXPECT_EQ(ShowWindow({.url = "(ep)a/b.html?x=1"})->Params().url,
            "Mod/VuvuzuzuRer/components/a/b.en.html?x=1");
  EXPECT_THAT(ShowWindow({.url = "(ep)a/c.html"})->Params().url, testing::EndsWith("a/c.html"));
}

TEST_F(WindowsTest, BoxesStackAndCloseNewestFirst) {
  MsgBox& boxes = Use<MsgBox>();
  const MessageId first = boxes.Wait();
  const auto notice = boxes.ShowNotice({.content = "100%1"});
  const MessageId second = boxes.Show("second", {.width = 460});
  // The notice between them took a number too, so notices and boxes share one sequence of ids.
  EXPECT_EQ(second, first + 2);
  EXPECT_THAT(notice->Params().markup, HasSubstr(">100%1<"));

  const auto page = GetStore().Get(fmt::format("page/MsgBox{}", second)).AsObject<host::Page>();
  EXPECT_EQ(page->GetText("msg"), "second");
  EXPECT_EQ(page->GetRequestParam("width"), "460");

  boxes.Close();
  EXPECT_FALSE(page->IsOpen());
  EXPECT_EQ(host::FindPage(MsgBox::kPageName)->GetText("msg"), "请稍候...");
  boxes.Close();
  // One Close more than there are boxes does no harm, and it leaves the notice open, which isn't
  // part of the stack.
  boxes.Close();
  EXPECT_EQ(host::FindPage(MsgBox::kPageName), nullptr);
  EXPECT_TRUE(notice->IsOpen());
}

TEST_F(WindowsTest, OnlyABoxThatTimesOutSaysSo) {
  MsgBox& boxes = Use<MsgBox>();
  const MessageId answered = boxes.Show("a", {.timeout = 3s, .overtimeMsg = "a is late"});
  const MessageId forgotten = boxes.Show("b", {.timeout = 3s, .overtimeMsg = "b is late"});
  // Closing a box has to cancel its timeout; otherwise "a is late" would be among the notices
  // below.
  boxes.Close(answered);
  Advance(2999ms);
  EXPECT_EQ(boxes.GetMsg(forgotten), "b");
  Advance(1ms);
  EXPECT_EQ(host::FindPage(MsgBox::kPageName), nullptr);
  EXPECT_THAT(notices_, ElementsAre("b is late"));
}

TEST_F(WindowsTest, ADialogShowsItsLabelsAndAnswers) {
  const auto result = test::Await<host::DialogResult>([](auto done) {
    const auto page = Use<MsgBox>().Dialog({.dialogName = "Occupy",
                                            .content = "<b>",
                                            .labels = {{host::DialogResult::No, "只读"}},
                                            .callback = done});
    const Value no = page->GetValue("buttons").At(1);
    EXPECT_EQ(page->GetText("dialogName"), "Occupy");
    EXPECT_EQ(no["label"], "只读");
    // The button's own `result` is sent back, as a click on the page would do, and `done` hands it
    // to Await.
    page->Invoke("choose", {no["result"]});
  });
  EXPECT_EQ(result, host::DialogResult::No);
}

TEST_F(WindowsTest, OpensThePlatformsPagesSignedIn) {
  OpenWevoraUrlByToken("/u/alice");
  EXPECT_EQ(host::FindPage(MsgBox::kPageName), nullptr);

  SignUp();
  OpenWevoraUrlByToken("/u/alice?a=1&b=2");
  test::WaitForNetwork();
  // A single address shows that the call made while signed out opened nothing.
  ASSERT_EQ(opened_.size(), 1);
  const Record query = url::ParseQuery(url::Parse(opened_[0])->query);
  // The target has a query of its own. It must be escaped inside the link, or "&b=2" would be read
  // as a parameter of the outer address.
  EXPECT_EQ(query["url"], platform_.Url("/u/alice?a=1&b=2"));
  EXPECT_EQ(platform_.Call("GET", "/core/v0/users/profile", {}, query["token"].TextOr()).status,
            200);
  EXPECT_EQ(host::FindPage(MsgBox::kPageName), nullptr);
}

}  // namespace
}  // namespace tovimar::vudod
