/*
 * Runs scripts in a shown window and checks the globals they are given, from timers and storages
 * to promises, dates and HTTP. The fixture's constructor shows a body so that window_ is there
 * before a test calls Exec or Eval. Steps hand state to each other through script globals, which
 * one script sets and Eval later reads. A further ShowBody gives a new window with its own
 * globals, so a test that still needs the former one keeps the pointer.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Style.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/G.h"
#include "engine/net/HttpServer.h"
#include "engine/script/Script.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "tests/support/ui/UiTest.h"

namespace tovimar::ruz::ui {
namespace {

using testing::HasSubstr;

class GlobalsTest : public test::UiTest {
 protected:
  GlobalsTest() { ShowBody(""); }

  // Code that fails marks the test as failed with the script's message, but the test runs on with
  // an empty value.
  Value Exec(std::string_view code) {
    const auto result = window_->ExecCode(code);
    EXPECT_TRUE(result) << result.Message();
    return result.ValueOr({});
  }
};

TEST_F(GlobalsTest, CallersTableIsExtendedInPlaceAndStaysTheWindowsOwn) {
  const auto record = script::Table::New(Record{{"Tip", 1}, {"given", 2}});
  // The table arrives with Tip set to 1, so Tip(123) works only if the window puts its own
  // function over the caller's entry. The entry given = 2 stays readable and makes made 3.
  ShowBody("<script>made = given + 1; Env = 'mine'; string.rep = nil; Tip(123)</script>",
           {.G = record});

  EXPECT_EQ(record->Get("made"), 3);
  EXPECT_EQ(Eval("_G"), Value(record));
  EXPECT_EQ(Use<host::Notices>().Shown().at(0).text, "123");
  ShowBody("");
  EXPECT_EQ(Eval("{made or false, Env, string.rep('a', 2)}"), Value(List{false, "online", "aa"}));
}

TEST_F(GlobalsTest, StyleTagReachesEarlierElementsAndScriptTagSurvivesBadText) {
  // The syntax error must not keep the style tag after it from working, and the style has to reach
  // a div that comes before it.
  ShowBody(R"(<div id="a"/><script>x = = 1</script>
              <style id="sheet">#a { width: 30px; height: 20px; }</style>)");
  EXPECT_EQ(BoxOf("a").GetSize(), (gui::Size{30, 20}));
  EXPECT_THAT(ShownTexts(), testing::IsEmpty());
  EXPECT_THAT(log_.Text(), HasSubstr("Window ExecCode Error: template:1:"));

  ById<elements::Style>("sheet").Destroy();
  window_->UpdateLayout(true);
  EXPECT_EQ(BoxOf("a").height, 0);
}

TEST_F(GlobalsTest, HandlerTextSeesItsEventAndElement) {
  // The handler text receives its arguments through the ellipsis. The width it sets must be
  // readable by a later call in the same run, hence the 200 in the log.
  ShowBody(R"html(<button id="b" size="12" onclick="local event, element = ...
      seen = {event:button(), event.elementX, element:GetAttrNumberValue('size'),
              element:GetAttr().id, GetEvent() == event, element:GetWindow() == GetWindow()}
      element:SetAttrValue('style', {width = 200})
      kept = element
      Log.Format('%d wide', element:GetWidth())"/>)html");
  Exec("Log.Enable()");
  Click("b");

  EXPECT_EQ(Eval("seen"), Value(List{"left", 40, 12, "b", true, true}));
  EXPECT_THAT(log_.Text(), HasSubstr("200 wide"));
  Exec("kept:GetParentElement():RemoveChildElement(kept)");
  Settle();
  EXPECT_THROW(Eval("kept:GetWidth()"), script::ScriptError);
}

TEST_F(GlobalsTest, OnlyTheGlobalsOwnCloseStopsTheTimers) {
  Exec(R"(ticks, once = 0, 0
          SetInterval(function() ticks = ticks + 1 end, 100)
          SetTimeout(function() once = once + 1 error("late") end, 150)
          ClearTimeout(SetTimeout(function() once = 100 end, 10))
          ClearTimeout())");
  window_->CloseWindow();
  Advance(350ms);
  EXPECT_EQ(Eval("{ticks, once}"), Value(List{3, 1}));
  EXPECT_THAT(log_.Text(), HasSubstr("template:3: late"));

  Exec("CloseWindow()");
  Advance(1s);
  EXPECT_EQ(Eval("ticks"), 3);
}

TEST_F(GlobalsTest, StoragesAreSharedByDomain) {
  Exec("LocalStorage:SetItem('k', {1, 2}) LocalStorage:Clear()");
  EXPECT_EQ(Use<host::LocalData>().LoadLocalData("_k"), Value(List{1, 2}));
  EXPECT_EQ(Eval("LocalStorage:GetItem('other', 'none')"), "none");

  ShowBody("<script>SessionStorage:SetItem('k', 1)</script>", {.domain = "shop"});
  const auto earlier = window_;
  // The second window of the domain reads the shared 1 and then clears. That empties its own view,
  // while the earlier window still reads 1.
  ShowBody("<script>shared = SessionStorage:GetItem('k') SessionStorage:Clear()</script>",
           {.domain = "shop"});
  EXPECT_EQ(Eval("shared"), 1);
  EXPECT_TRUE(Eval("SessionStorage:GetItem('k')").IsNil());
  EXPECT_EQ(*earlier->ExecCode("return SessionStorage:GetItem('k')"), 1);
}

TEST_F(GlobalsTest, PromisesSettleOnceAndContinueAtOnce) {
  Exec(R"(function Later()
            local yes, no
            return Promise:new():Init(function(a, b) yes, no = a, b end), yes, no
          end
          function Add(n) return function(value) return value + n end end)");
  // A rejection with 1 skips both Then steps and reaches Catch, giving 1 + 10 = 11. A second Then
  // on the same promise takes the place of the first, whose promise stays pending. A promise that
  // is passed to Reject or returned by a callback hands on its own outcome. All replaces the plain
  // 5 in the caller's list with a promise, so list[2]:GetResult() - 1 resolves the first item with
  // 4. The chain of 20000 steps must not exhaust the stack.
  const std::pair<const char*, List> cases[] = {
      {"p, yes, no = Later() yes(1) no(2)", {"resolved", 1}},
      {"p = Promise:new():Init(function() error('bad', 0) end)", {"rejected", "bad"}},
      {"a, yes, no = Later() p = a:Then(Add(1)):Then(Add(2)):Catch(Add(10)) no(1)",
       {"resolved", 11}},
      {"p = Promise:Resolve(1):Catch(Add(5)):Then(function() error('e', 0) end)",
       {"rejected", "e"}},
      {"a, yes, no = Later() p = Promise:Resolve():Then(function() return a end) no(7)",
       {"rejected", 7}},
      {"a, yes = Later() p = a:Then(Add(1)) a:Then(Add(2)) yes(1)", {"pending"}},
      {"p = Promise:Reject(Promise:Resolve(3))", {"resolved", 3}},
      {"a, yes = Later() list = {a, 5} p = Promise:All(list) yes(list[2]:GetResult() - 1)",
       {"resolved", List{4, 5}}},
      {"a, yes = Later() p = Promise:All({a, Promise:Reject('no')}) yes(1)", {"rejected", "no"}},
      {"p = Promise:Race({(Later()), Promise:Resolve(2), 3})", {"resolved", 2}},
      {"p, yes = Later() for i = 1, 20000 do p = p:Then(Add(1)) end yes(0)", {"resolved", 20000}},
      {"p = Promise:Reject(select(2, pcall(p.Then, p, 1)))",
       {"rejected", "Promise:Then(callback) 参数 callback 必须为函数"}},
      {"p = Promise:Reject(select(2, pcall(p.All, p, 1)))",
       {"rejected", "Promise:All(list) 参数 list 必须为列表"}}};
  for (const auto& [code, outcome] : cases) {
    Exec(code);
    EXPECT_EQ(Eval("{p:GetState(), p:GetResult()}"), Value(outcome)) << code;
  }
}

TEST_F(GlobalsTest, DateReadsLocalTime) {
  // February 2021 has 28 days, so day 33 becomes 5 March. With the mark for UTC, 3 o'clock reads
  // as 19 on the 4th, so local time is eight hours ahead. Friday is wday 6 because Sunday counts
  // as 1.
  Exec("date = Date:new():Init({year = 2021, month = 2, day = 33, hour = 3})");
  EXPECT_EQ(Eval("{date:GetDate('%Y-%m-%d'), date:GetDate('!%d %H'), date:GetDate('*t').wday}"),
            Value(List{"2021-03-05", "04 19", 6}));
  EXPECT_EQ(Eval("Date:new():GetDate('%F')"), "2024-03-15");
}

TEST_F(GlobalsTest, HttpAnswersReachLocalStorageAndOutliveARestart) {
  auto server = *net::HttpServer::Start({}, [](const net::HttpExchange& exchange) {
    const auto& request = exchange.Request();
    exchange.Respond(net::HttpResponse::Json(
        request.Path() == "/api/users" ? 200 : 500,
        List{request.method, request.rawQuery, request.body, request.Header("authorization")}));
  });
  window_->GetG()->Set("base", server->Url("/api/"));
  Exec(R"(local http = Http:new():Init({
            baseURL = base,
            transformRequest = function(request) request.url = request.url .. "s" end,
            transformResponse = function(answer) answer.status = 200 end})
          http:SetAuthorizationHeader("key")
          local answers = {}
          http:Get("user", {data = {page = 2}}):Then(function(answer)
            answers.get = answer.data
            return http:Post("other", {page = 2})
          end):Catch(function(answer)
            answers.post = answer.data
            done = LocalStorage:SetItem("answers", answers)
          end))");
  ASSERT_TRUE(RunUntil([&] { return Eval("done").IsTruthy(); }));

  server.reset();
  Restart();
  ShowBody("");
  EXPECT_EQ(Eval("LocalStorage:GetItem('answers')"),
            Value(Record{{"get", List{"GET", "page=2", "", "key"}},
                         {"post", List{"POST", "", R"({"page":2})", "key"}}}));
}

TEST_F(GlobalsTest, ATableThatHoldsItselfIsPrintedOnce) {
  const std::string text =
      Exec("local t = {n = 1} t.self = t Log.Enable()(t) return ToString(t)").TextOr();
  EXPECT_THAT(text,
              testing::MatchesRegex("table: \\w+ \\{\n    n = 1\n    self = table: \\w+\n\\}\n"));
  EXPECT_THAT(log_.Text(), HasSubstr("self = table: "));
  EXPECT_TRUE(Exec("local t = {} for i = 1, 1e5 do t = {t} end return ToString(t)").IsString());
}

TEST_F(GlobalsTest, ScriptsCannotDamageTheTree) {
  ShowBody(R"(<div id="a"><div/></div>)");
  EXPECT_EQ(Exec(R"(a = GetWindow():GetElementById('a')
      a:RemoveChildElement(-1) a:RemoveChildElement(0.5) return a:GetChildElementCount())"),
            1);

  // Each child becomes the parent of the next until an insertion is refused, and pcall returns
  // that error as its second result. The deep tree left behind must still be laid out and drawn.
  EXPECT_THAT(Exec(R"(return select(2, pcall(function()
      for i = 1, 1000 do
        local child = a:CreateFromXmlNode({name = 'div'})
        a:InsertChildElement(child)
        a = child
      end end)))")
                  .TextOr(),
              HasSubstr("nested too deeply"));
  window_->UpdateLayout(true);
  GetScreen().Frame();
}

}  // namespace
}  // namespace tovimar::ruz::ui
