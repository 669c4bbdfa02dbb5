#include "Mod/DivivurOravEroruvAra/UI/Vue/Scope.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Table.h"
#include "engine/script/Binding.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::ruz::ui {
namespace {

class ScopeTest : public test::RuntimeTest {
 protected:
  ScopeTest() {
    const auto globals = script::NewGlobals();
    Table::Install(*globals);
    scope_->SetFallback(globals);
  }

  Value Exec(std::string_view code) {
    const auto results = script::Run(code, "test", scope_);
    EXPECT_TRUE(results) << code << ": " << results.Message();
    return script::Copy(script::First(results.ValueOr({})));
  }

  ScopePtr scope_ =
      Scope::New(Record{{"n", 1}, {"list", List{3, 1}}, {"user", Record{{"age", 5}}}});
};

TEST_F(ScopeTest, ReportsWhatTheCompilerDependsOn) {
  const std::map<std::uint64_t, std::string> names{
      {scope_->GetSerial(), "top"},
      {scope_->Get("list").AsObject<Scope>()->GetSerial(), "list"},
      {scope_->Get("user").AsObject<Scope>()->GetSerial(), "user"}};
  std::string reports;
  const auto noting = [&](char kind) {
    return [&, kind](const Scope& scope, const Value& key) {
      if (key == "table" || !names.contains(scope.GetSerial())) return;
      reports += fmt::format("{}{}.{} ", kind, names.at(scope.GetSerial()), key.TextOr("*"));
    };
  };
  Use<ScopeModule>().commons->readHook = noting('?');
  Use<ScopeModule>().commons->writeHook = noting('!');

  const std::pair<const char*, const char*> cases[] = {
      {"n = n + 1", "?top.n !top.n "},
      {"n = 2", ""},
      {"return user.age", "?user.* ?user.age "},
      {"list[1] = 3", "?list.* !list.* "},
      {"table.insert(list, 2)", "?list.* !list.* "},
      {"table.sort(list)", "?list.* ?list.* "},
      {"return table.len(list) + #list", "?list.* ?list.* "},
      {"user:ToPlainObject().age = 6", "?user.* "},
      {"user:Notify('age')", "?user.* !user.age "},
      {"user = {}", "!user.* "}};
  for (const auto& [code, expected] : cases) {
    reports.clear();
    Exec(code);
    EXPECT_EQ(reports, expected) << code;
  }
}

TEST_F(ScopeTest, BehavesLikeATableToScripts) {
  const std::pair<const char*, Value> cases[] = {
      {"local t = {a = {1}} copy = t t.a[1] = 2 return copy.a[1]", 1},
      {"odd = {Get = 1, __x = 2, kept = 3} odd.Set = 4 return odd", Record{{"kept", 3}}},
      {"inner = {} inner.__metatable_index__ = {a = true, b = true} inner.a = false "
       "return {inner.a, inner.b}",
       List{false, true}},
      {"table.insert(list, 1, 2) table.sort(list) return table.concat(list, ',')", "1,2,3"},
      {"return {table.remove(list, 1), table.remove(list), #list}", List{1, 3, 1}},
      {"gaps = {} gaps[3] = 'c' gaps[1] = 'a' local n = #gaps gaps[2] = 'b' return n .. #gaps",
       "13"},
      {"local s = '' for k, v in pairs(user) do s = s .. k .. v end "
       "for i, v in ipairs(gaps) do s = s .. i .. v end return s .. type(user)",
       "age51a2b3ctable"},
      {"local t = {2} table.insert(t, 1) table.sort(t) return t", List{1, 2}},
      {"local t = {} t.t = t return (pcall(function() cyclic = t end))", false},
      {"inner.__metatable_index__ = inner return (pcall(function() return inner.z end))", false}};
  for (const auto& [code, expected] : cases) EXPECT_EQ(Exec(code), expected) << code;
}

TEST_F(ScopeTest, WatchersRunInsideTheWriteAndUpdateSkipsEqualData) {
  List heard;
  const Value watcher = MakeFunction([&](Args change) { heard.push_back(change[0]); });
  scope_->Watch("list", watcher);
  scope_->Watch("list", watcher);

  scope_->Update("list", List{3, 1});
  EXPECT_TRUE(heard.empty());
  scope_->Update("list", List{4});
  EXPECT_EQ(heard, List(1, List{4}));
  EXPECT_EQ(scope_->GetData("list"), Value(List{4}));
}

TEST_F(ScopeTest, LongChainIsDroppedWithoutRecursion) {
  const std::weak_ptr<Object> tail = scope_;
  for (int i = 0; i < 30'000; ++i) scope_ = Scope::New(List{scope_});
  scope_.reset();
  EXPECT_TRUE(tail.expired());
}

TEST_F(ScopeTest, OutlivesItsState) {
  Restart();
  scope_->Set("n", 2);
  EXPECT_EQ(scope_->Get("n"), 2);
}

}  // namespace
}  // namespace tovimar::ruz::ui
