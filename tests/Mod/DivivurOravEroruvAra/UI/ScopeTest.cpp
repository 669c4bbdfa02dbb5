/*
 * Checks a Scope, the table-like object that holds the data scripts work on and tells hooks and
 * watchers about reads and writes. The fixture runs code with scope_ as its environment and the
 * ordinary globals as fallback, so a bare name such as n reads or writes the scope. Tests either
 * go through such scripts or call Get, Set and Update directly. In the tables of cases the entries
 * share one scope, so their order matters.
 */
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
    // The result is copied so that the expectations can compare it with plain lists and records.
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
      // Looking up the table library is left out, as are scopes without a name here, such as new
      // ones.
      if (key == "table" || !names.contains(scope.GetSerial())) return;
      reports += fmt::format("{}{}.{} ", kind, names.at(scope.GetSerial()), key.TextOr("*"));
    };
  };
  Use<ScopeModule>().commons->readHook = noting('?');
  Use<ScopeModule>().commons->writeHook = noting('!');

  // Reading a nested scope is reported on that scope, not as a key of top, so user.age gives
  // user.* and then user.age. The second entry is silent because n is already 2 after the first,
  // whereas list[1] = 3 is reported although the item was 3 before. Changing the plain copy of
  // user counts as a read only, and Notify reports a write without changing data.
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
  // A table is copied when assigned, so the later t.a[1] = 2 does not reach copy. Keys such as
  // Get, Set and __x are dropped. An own value of false still wins over the index table. The
  // length of gaps is 1 while item 2 is missing and 3 once it is filled, hence 13. Cycles, in data
  // or in index tables, must raise an error.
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
  // Adding the same watcher twice must not make it heard twice, as the single entry checked below
  // shows.
  scope_->Watch("list", watcher);

  scope_->Update("list", List{3, 1});
  EXPECT_TRUE(heard.empty());
  scope_->Update("list", List{4});
  EXPECT_EQ(heard, List(1, List{4}));
  EXPECT_EQ(scope_->GetData("list"), Value(List{4}));
}

TEST_F(ScopeTest, UpdateMergesIntoTheDataItHoldsAndReportsOnlyWhatDiffers) {
  scope_->Set("rows", List{Record{{"id", 1}, {"name", "a"}}, Record{{"id", 2}, {"name", "b"}}});
  const auto rows = scope_->Get("rows").AsObject<Scope>();
  const auto first = rows->Get(1).AsObject<Scope>();
  const auto second = rows->Get(2).AsObject<Scope>();
  const std::map<std::uint64_t, std::string> names{
      {rows->GetSerial(), "rows"}, {first->GetSerial(), "1"}, {second->GetSerial(), "2"}};
  std::string reports;
  Use<ScopeModule>().commons->writeHook = [&](const Scope& scope, const Value& key) {
    const auto name = names.find(scope.GetSerial());
    reports += fmt::format("{}.{} ", name == names.end() ? "new" : name->second, key.TextOr("*"));
  };

  const Value one = Record{{"id", 1}, {"name", "a"}};
  // A changed name is reported on the record first and then as content of the record and of the
  // list. Adding, removing or replacing items also reports the list as a whole, as rows.*. A key
  // missing from the pushed record is removed and reported like a change.
  const std::pair<Value, const char*> cases[] = {
      {List{one, Record{{"id", 2}, {"name", "b"}}}, ""},
      {List{one, Record{{"id", 2}, {"name", "c"}}}, "2.name 2.__content__ rows.__content__ "},
      {List{one, Record{{"id", 2}}}, "2.name 2.__content__ rows.__content__ "},
      {List{one, Record{{"id", 2}, {"name", "d"}}, Record{{"id", 3}}},
       "2.name 2.__content__ rows.* rows.__content__ "},
      {List{one}, "rows.* rows.__content__ "},
      // An item that cannot be merged is replaced, and the list as a whole changes.
      {List{"text"}, "rows.* rows.__content__ "}};
  for (const auto& [pushed, expected] : cases) {
    reports.clear();
    scope_->Update("rows", pushed);
    EXPECT_EQ(reports, expected) << pushed.ToString();
    EXPECT_EQ(scope_->GetData("rows"), pushed);
  }
  EXPECT_EQ(scope_->Get("rows").AsObject<Scope>(), rows);
  // Five of the six pushes differ from the data held, and each raises the revision by one.
  EXPECT_EQ(rows->Data().Revision(), 5);
}

TEST_F(ScopeTest, UpdateReplacesWhatItCannotMergeAndKeepsSetsAndScriptsAsTheyWere) {
  const auto user = scope_->Get("user").AsObject<Scope>();
  // The key "1" is text, yet the new data reads back as a list, so the record is replaced and not
  // merged.
  scope_->Update("user", Record{{"1", "a"}});
  EXPECT_NE(scope_->Get("user").AsObject<Scope>(), user);
  EXPECT_EQ(scope_->GetData("user"), Value(List{"a"}));

  const auto list = scope_->Get("list").AsObject<Scope>();
  scope_->Update("list", Record{{"a", 1}});
  EXPECT_NE(scope_->Get("list").AsObject<Scope>(), list);

  // What a script holds of a replaced record stays as it was.
  Exec("kept = user");
  scope_->Set("user", Record{{"age", 9}});
  EXPECT_EQ(Exec("return kept[1]"), "a");
  EXPECT_EQ(Exec("return user.age"), 9);
}

TEST_F(ScopeTest, LongChainIsDroppedWithoutRecursion) {
  // The weak pointer watches the innermost scope without keeping it alive. It expires only if
  // dropping the outermost of 30,000 nested scopes frees the whole chain.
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
