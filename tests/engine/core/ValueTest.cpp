/*
 * Checks how values compare, convert and copy, how records keep their order, and how structs and
 * numbers are read from loose data.
 */
#include <gtest/gtest.h>

#include "engine/core/Fields.h"
#include "engine/core/Text.h"
#include "engine/core/Value.h"

namespace tovimar {
namespace {

TEST(Value, KeepsApartWhatOnlyLooksAlike) {
  const List distinct{Value(), false, 0, "", "0", List{}, Record{}, 0.5};
  for (const Value& a : distinct) {
    // Comparing addresses makes each element equal to itself and to no other.
    for (const Value& b : distinct) EXPECT_EQ(a == b, &a == &b) << a << " and " << b;
  }
  EXPECT_EQ(Value(1), Value(1.0));
  // This is 2^53 + 1, which a double cannot hold; comparing both as doubles would make them equal.
  EXPECT_NE(Value(0x20'0000'0000'0001), Value(0x1p53));
  EXPECT_EQ(Value(Record{{"a", 1}, {"b", 2}}), Value(Record{{"b", 2}, {"a", 1}}));
}

TEST(Value, ReadingTheWrongTypeGivesAbsent) {
  const Value text = "12";
  EXPECT_FALSE(text.AsInteger());
  EXPECT_EQ(text.ToInteger(), 12);
  EXPECT_TRUE(text["a"]["b"].At(3).IsNil());
  EXPECT_TRUE(text.Call({1}).IsNil());
  EXPECT_FALSE(Value(1e300).AsInteger());
  EXPECT_EQ(Value(3.0).ToString(), "3");
}

TEST(Value, ChangingACopyLeavesTheOriginal) {
  const Value original = Record{{"list", List{1}}};
  Value copy = original;
  EXPECT_EQ(copy.Identity(), original.Identity());
  copy.MutableRecord().Find("list")->Push(2);
  // Stores the value as it was before this call, so the record does not contain itself and
  // printing it comes to an end.
  copy.Set("self", copy);
  EXPECT_EQ(original.ToString(), "{list=[1]}");
  EXPECT_EQ(copy.ToString(), "{list=[1, 2], self={list=[1, 2]}}");
}

TEST(Record, KeepsOrderAndFindsFieldsAsItGrowsAndShrinks) {
  Record record;
  for (int i = 0; i < 200; ++i) record.Set(std::to_string(i), i);
  for (int i = 0; i < 195; ++i) {
    // Setting an absent value removes the field. Of 200 fields 195 go, which leaves five,
    // beginning with "195".
    record.Set(std::to_string(i), {});
    ASSERT_FALSE(record.Contains(std::to_string(i)));
    ASSERT_EQ(record["199"], 199);
  }
  EXPECT_EQ(record.size(), 5u);
  EXPECT_EQ(record.begin()->first, "195");
}

struct Member {
  int id = 7;
  std::optional<bool> active;
  std::vector<std::string> tags;
  std::chrono::milliseconds wait{};
  Value extra;
  Record unknown;

  static void Fields(auto& self, auto&& field) {
    field("id", self.id);
    field("active", self.active);
    field("tags", self.tags);
    field("wait", self.wait);
    field("extra", self.extra);
    // Takes the fields that no other line names, such as "later" below, so that they survive a
    // round trip.
    field(kUnknownFields, self.unknown);
  }
};

TEST(Fields, RoundTripKeepsUnknownFieldsAndAbsence) {
  const Value stored =
      Record{{"id", 3}, {"active", false}, {"tags", List{"a"}}, {"wait", 20}, {"later", "kept"}};
  Member member = FromValue<Member>(stored).value();
  EXPECT_EQ(ToValue(member), stored);
  member.active.reset();
  EXPECT_TRUE(ToValue(member)["active"].IsNil());

  // 2^40 does not fit an int, so the field keeps its default of 7 and the rest is still read.
  EXPECT_EQ(FromValue<Member>(Record{{"id", 1LL << 40}})->id, 7);
  EXPECT_FALSE(FromValue<Member>("text"));
}

TEST(Text, ParsesOnlyWholeFiniteNumbers) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {" 12 ", 12}, {"-.5", -0.5}, {"+1e3", 1000}, {"0x1F", 31}, {"1.5m", {}},
      {"", {}},     {"--1", {}},   {"nan", {}},    {"inf", {}},  {"1e999", {}}};
  for (const auto& [text, number] : cases) EXPECT_EQ(text::ParseNumber(text), number) << text;
  // Going through a double would give 9007199254740992.
  EXPECT_EQ(text::ParseInteger("9007199254740993"), 9007199254740993);
}

}  // namespace
}  // namespace tovimar
