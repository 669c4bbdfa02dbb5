/*
 * Describes the blocks that the code editor shows for the code API and turns them into program
 * text. Two fixed tables hold the command blocks and the dropdown blocks that serve as their
 * inputs, and a separate order list decides how they are mixed. GetCmds converts the tables once
 * into definition records, each with a ToZEM function that the editor calls with a block. For a
 * command, that function reads the block's fields and lets FillPattern write the call.
 */
#include "Mod/LumikoCommon/code/blockly/Lumiko.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Text.h"
#include "host/core/Translation.h"

namespace tovimar::lumiko_common::Lumiko {
namespace {

// Used both in each block definition and as the name in Category(); the two have to agree for the
// blocks to belong to the category.
constexpr char kCategory[] = "Lumiko";

// One input slot of a block. Its position in arg0 or arg1 decides which %1, %2 or %3 of the
// message it fills.
struct Input {
  std::string_view name;
  // Either a general type such as math_number or text, or the type of a Choice below, as
  // answerType is for submitAnswer. Renaming a Choice means changing it here too.
  std::string_view shadowType;
  /// The shadow's own value; none for a shadow without one.
  std::optional<std::string_view> shadowValue;
  std::string_view text;
};

// One command block as plain data. The views point to string literals, which live as long as the
// program, so nothing here owns text.
struct Command {
  // Also the name of the function that the pattern calls, and the key by which the order list
  // finds the command. It has to match a name in CodeApi for the written call to work.
  std::string_view type;
  std::string_view message0;
  std::vector<Input> arg0;
  // The second row of the block, empty for most commands. Its placeholders count from %1 again and
  // refer to arg1, not onward from arg0.
  std::string_view message1;
  std::vector<Input> arg1;
  /// What ToZEM writes, the inputs read in `order`.
  std::string_view pattern;
  // Input names in the order of the function's parameters, one for each placeholder in the
  // pattern.
  std::vector<std::string_view> order;
  std::string_view description;
  std::string_view exampleLabel;
  std::string_view example;
};

// A dropdown block that yields one value. Each option pairs the label shown with the text written
// into the program.
struct Choice {
  std::string_view type;
  std::vector<std::pair<std::string_view, std::string_view>> options;
};

// Passing nullopt for the value gives an input whose shadow starts without one, as loadQuestion
// has for its id; text is still set.
Input Number(std::string_view name, std::optional<std::string_view> value, std::string_view text) {
  return {name, "math_number", value, text};
}

const std::vector<Command>& Commands() {
  // Built on the first call and kept. A new command also needs its type in the order list below,
  // else GetCmds leaves it out.
  static const std::vector<Command> commands = {
      {"getCoursewareID",
       "获取课件id",
       {},
       {},
       {},
       "getCoursewareID()\n",
       {},
       "getCoursewareID()",
       "获取课件id",
       "local coursewareId = getCoursewareID()\ntip(\"课件 \" .. tostring(coursewareId))\n"},
      {"loadQuestion",
       "加载题目 %1",
       {Number("id", std::nullopt, "1")},
       {},
       {},
       "loadQuestion(%d)\n",
       {"id"},
       "loadQuestion(%d)",
       "加载显示指定id的题目",
       "local q = loadQuestion(12)\n"
       "if q.type == \"404\" then tip(q.msg) return end\n"
       "tip(q.type .. \": \" .. tostring(q.question))\n"
       "-- q.answer, q.answer_analysis, q.answer_tips, q.knowledge\n"
       "for i, option in ipairs(q.options) do\n"
       "  tip(i .. \". \" .. tostring(option[1]) .. (option[2] and \" (对)\" or \"\"))\n"
       "end\n"},
      {"submitAnswer",
       "提交题目 %1 答案 %2 ",
       {Number("question_id", "1", "1"), {"answer", "answerType", "true", "true"}},
       "时间 %1 题序 %2 是否合作题 %3",
       {Number("answer_time", "10", "10"), Number("node", "1", "1"), Number("is_team", "0", "0")},
       "submitAnswer(%d,%s,%d,%d,%d)\n",
       {"question_id", "answer", "answer_time", "node", "is_team"},
       "submitAnswer(%d,%s,%d,%d,%d)",
       "提交题目1 答案true 时间10 题序1 是否合作题0",
       "-- is_team: 0 不是合作题, 1 合作题\nlocal ok = submitAnswer(1, true, 10, 1, 0)\n"},
      {"getCourseware",
       "获取课件数据",
       {},
       {},
       {},
       "getCourseware()\n",
       {},
       "getCourseware()",
       "获取课件数据",
       "local c = getCourseware()\n"
       "-- 课件不存在 时各项都是 \"课件不存在\"\n"
       "tip(c.name .. \" \" .. c.description)\n"
       "local unit, course, unitId = c.course_unit, c.course_id, c.course_unit_id\n"},
      {"share",
       "分享 %1 %2",
       {{"shareType", "shareType", "text", "text"}, {"options", "text", "text", "text"}},
       {},
       {},
       "share(%q,%q)\n",
       {"shareType", "options"},
       "share(%s,%s)",
       "分享功能",
       "share(\"text\", \"我在课堂里完成了挑战！\", {\n"
       "  onResult = function(result) tip(\"分享成功\") end,\n"
       "  onCancel = function(result) tip(\"分享取消\") end,\n"
       "})\n"},
      {"getLearnRecords",
       "加载上次学习进度",
       {},
       {},
       {},
       "getLearnRecords()\n",
       {},
       "getLearnRecords()",
       "加载上次学习进度",
       "local r = getLearnRecords()\n"
       "tip(tostring(r.category) .. \" \" .. tostring(r.current_node) .. \"/\" .. "
       "tostring(r.total_node))\n"
       "if type(r.world_position) == \"table\" then\n"
       "  local p = r.world_position\n  cmd(string.format(\"/goto %d %d %d\", p.x, p.y, p.z))\n"
       "end\n"},
      {"setLearnRecords",
       "上传学习进度 类别 %1 当前节点 %2/总结点 %3",
       {{"category", "progressType", "1", "1"},
        Number("current_node", "1", "1"),
        Number("total_node", "1", "1")},
       {},
       {},
       "setLearnRecords(%d,%d,%d)\n",
       {"category", "current_node", "total_node"},
       "setLearnRecords(%d,%d,%d)",
       "上传学习进度",
       "local accepted = setLearnRecords(1, 3, 4)\ntip(accepted and \"已保存\" or \"保存失败\")\n"},
      {"setBehaviors",
       "行为 %1 行为类别 %2",
       {{"behavior_action", "behavior_action_type", "1", "1"},
        {"behavior_type", "behavior_type1", "1", "1"}},
       {},
       {},
       "setBehaviors(%d,%d)\n",
       {"behavior_action", "behavior_type"},
       "setBehaviors(%d,%d)",
       "上传用户行为返回是否上传成功",
       "local uploaded = setBehaviors(2, 3)\n"},
      {"addExperience",
       "给用户增加经验值 %1,经验类型 %2",
       {Number("exp", std::nullopt, "99"), Number("exp_type", std::nullopt, "11")},
       {},
       {},
       "addExperience(%d,%d)\n",
       {"exp", "exp_type"},
       "addExperience(%d,%d)",
       "给用户增加经验值",
       "local added = addExperience(99, 11)\n"},
      {"saveScore",
       "保存游戏得分 %1",
       {Number("score", std::nullopt, "99")},
       {},
       {},
       "saveScore(%d)\n",
       {"score"},
       "saveScore(%d)",
       "保存游戏得分",
       "local body = saveScore(99)\nif body then tip(body.message) end\n"},
      {"createUser",
       "创建角色%1，性别 %2",
       {{"nickname", "text", "9号机器人", "9号机器人"}, Number("gender", "1", "1")},
       {},
       {},
       "createUser(%q,%d)\n",
       {"nickname", "gender"},
       "createUser(%s,%d)",
       "创建角色,0保密,1男,2女",
       "-- 性别: 0 保密, 1 男, 2 女\ncreateUser(\"9号机器人\", 1)\n"},
      {"awardUser",
       "设置奖励点%1",
       {Number("order", "1", "1")},
       {},
       {},
       "awardUser(%d)\n",
       {"order"},
       "awardUser(%d)",
       "设置奖励点1",
       "local award = awardUser(1)\n"
       "tip(\"经验 \" .. award.total_exp .. \" / \" .. award.subject_exp)\n"
       "if award.total_exp ~= -1 then\n"
       "  for _, prop in ipairs(award.props) do\n"
       "    tip(prop.prop_id .. \" x\" .. prop.prop_num .. \" \" .. prop.prop_name)\n"
       "  end\n"
       "end\n"},
      {"getMaxScore",
       "获得用户最大游戏得分",
       {},
       {},
       {},
       "getMaxScore()\n",
       {},
       "getMaxScore()",
       "获得用户最大游戏得分",
       "local best = getMaxScore()\nif best == -1 then tip(\"读取失败\") else tip(\"最高分 \" .. "
       "best) end\n"},
      {"pickProperty",
       "拾取%1个编号%2的道具",
       {Number("prop_num", "1", "1"), Number("prop_id", "2001", "2001")},
       {},
       {},
       "pickProperty(%d,%d)\n",
       {"prop_num", "prop_id"},
       "pickProperty(%d,%d)",
       "拾取1个编号2001的道具",
       "pickProperty(1, 2001)\n"},
      {"getFunsSTE",
       "获取<站到最后>相关函数",
       {},
       {},
       {},
       "getFunsSTE()\n",
       {},
       "getFunsSTE()",
       "获取<站到最后>相关函数",
       "local ste = getFunsSTE()\n"
       "local subjects, rounds, saved, signed = {}, {}, {}, {}\n"
       "ste.getSubjectsDataSTE(subjects)\nste.getMaxRoundSTE(rounds)\n"
       "ste.saveMaxRoundSTE(0, os.date(\"%Y-%m-%d\"), 65, saved)\nste.signUpSTE(signed)\n"
       "while rounds.data == nil do wait(0.1) end\ntip(\"最多 \" .. tostring(rounds.data) .. "
       "\" 轮\")\n"},
      {"groupTransmit",
       "同组成员传送到 %1 [指定 %2 组]",
       {{"position", "text", "\"~1,~0,~0\"", "\"~1,~0,~0\""}, Number("group", "1", "1")},
       {},
       {},
       "groupTransmit(%s, %s)\n",
       {"position", "group"},
       "groupTransmit(%s,%s)",
       "沉浸式课堂-同组成员传送",
       "-- 绝对或相对(~)坐标, 逗号隔开; 不写组时移动自己的组\ngroupTransmit(\"~1,~0,~0\")\n"
       "groupTransmit(\"19200,5,19200\", 2)\n"},
      {"submitPassData",
       "提交闯关成功数据",
       {},
       {},
       {},
       "submitPassData()\n",
       {},
       "submitPassData()",
       "沉浸式课堂-提交闯关成功数据",
       "local passed = submitPassData()\n"},
      {"getGroupRanking",
       "获取[指定 %1 ]小组闯关排名",
       {Number("group", "1", "1")},
       {},
       {},
       "getGroupRanking(%s)\n",
       {"group"},
       "getGroupRanking(%s)",
       "沉浸式课堂-获取小组闯关排名",
       "-- 不写组时排自己的组\nlocal rank = getGroupRanking()\n"},
      {"retained",
       "上传留资数据(手机:%1 年龄:%2 名字:%3)",
       {{"mobile", "text", "\"13800000000\"", "\"13800000000\""},
        Number("age", "0", "0"),
        {"username", "text", "\"测试名字\"", "\"测试名字\""}},
       {},
       {},
       "retained(%s,%s,%s)\n",
       {"mobile", "age", "username"},
       "retained(%s,%s,%s)",
       "上传留资数据",
       "-- 手机号必填\nif retained(\"13800000000\", 8, \"测试名字\") then tip(\"已上传\") end\n"},
      {"GetNewYearTasks",
       "获取新年任务当前进度",
       {},
       {},
       {},
       "GetNewYearTasks()\n",
       {},
       "GetNewYearTasks()",
       "获取新年任务当前进度",
       "local progress = GetNewYearTasks()\n"},
      {"FinishNewYearTasks",
       "完成新年任务(%1)",
       {Number("task_index", "1", "1")},
       {},
       {},
       "FinishNewYearTasks(%s)\n",
       {"task_index"},
       "FinishNewYearTasks(%s)",
       "完成新年任务",
       "if FinishNewYearTasks(1) then tip(\"已上传\") end\n"},
      {"useProperty",
       "消耗%1个编号%2的道具",
       {Number("prop_num", "2", "2"), Number("prop_id", "1", "1")},
       {},
       {},
       "useProperty(%d,%d)\n",
       {"prop_num", "prop_id"},
       "useProperty(%d,%d)",
       "消耗2个编号1的道具",
       "useProperty(2, 1)\n"},
  };
  return commands;
}

const std::vector<Choice>& Choices() {
  // The second texts go into the code unchanged and reach the API as its parameters. The "2" of
  // progressType is the category that SetLearnRecords takes as the end of a course.
  static const std::vector<Choice> choices = {
      {"answerType", {{"正确", "true"}, {"错误", "false"}}},
      {"progressType", {{"起始", "1"}, {"结束", "2"}, {"学习", "3"}, {"练习", "4"}, {"闯关", "5"}}},
      {"shareType", {{"文本", "text"}, {"图片", "image"}}},
      {"behavior_action_type", {{"开始", "1"}, {"结束", "2"}, {"分享", "3"}}},
      {"behavior_type1", {{"动画", "1"}, {"位置", "2"}, {"答题", "3"}, {"微信", "4"}, {"QQ", "5"}}},
  };
  return choices;
}

/// The list's order: the value blocks stand after the first command that uses them.
constexpr std::string_view kOrder[] = {"getCoursewareID",
                                       "loadQuestion",
                                       "answerType",
                                       "submitAnswer",
                                       "progressType",
                                       "getCourseware",
                                       "shareType",
                                       "share",
                                       "getLearnRecords",
                                       "setLearnRecords",
                                       "behavior_action_type",
                                       "behavior_type1",
                                       "setBehaviors",
                                       "addExperience",
                                       "saveScore",
                                       "createUser",
                                       "awardUser",
                                       "getMaxScore",
                                       "pickProperty",
                                       "getFunsSTE",
                                       "groupTransmit",
                                       "submitPassData",
                                       "getGroupRanking",
                                       "retained",
                                       "GetNewYearTasks",
                                       "FinishNewYearTasks",
                                       "useProperty"};

// Keeps the order of the inputs, since the first record belongs to %1, the second to %2 and so on.
List Inputs(const std::vector<Input>& inputs) {
  List list;
  for (const Input& input : inputs) {
    Record shadow{{"type", input.shadowType}};
    // The member is left out rather than set empty, so a shadow without a value differs from one
    // whose value is "".
    if (input.shadowValue) shadow.Set("value", *input.shadowValue);
    list.emplace_back(Record{{"name", input.name},
                             {"type", "input_value"},
                             {"shadow", std::move(shadow)},
                             {"text", input.text}});
  }
  return list;
}

Value CommandDefinition(const Command& command) {
  // The function below outlives this call, so it captures its own copies of the pattern and the
  // names and does not depend on the command.
  const std::string pattern(command.pattern);
  const std::vector<std::string> order(command.order.begin(), command.order.end());
  Record definition{{"type", command.type},
                    {"message0", host::L(command.message0)},
                    {"arg0", Inputs(command.arg0)},
                    {"category", kCategory},
                    {"helpUrl", ""},
                    {"canRun", false},
                    {"previousStatement", true},
                    {"nextStatement", true},
                    {"funcName", command.type},
                    {"func_description", command.description},
                    {"ToZEM", MakeFunction([pattern, order](Args arguments) {
                       List values;
                       // For submitAnswer with its defaults this collects 1, true, 10, 1 and 0,
                       // and the pattern submitAnswer(%d,%s,%d,%d,%d) becomes
                       // submitAnswer(1,true,10,1,0) with a line break. The names, not the
                       // positions on the block, decide the order.
                       for (const std::string& name : order) {
                         // The block is the first argument of ToZEM; its getFieldValue receives
                         // the field's name and nothing else.
                         values.push_back(arguments[0]["getFieldValue"].Call({Value(name)}));
                       }
                       return Value(FillPattern(pattern, values));
                     })},
                    {"examples", List{Record{{"desc", host::L(command.exampleLabel)},
                                             {"canRun", false},
                                             {"code", command.example}}}}};
  // A command with one row gets neither message1 nor arg1, so both members are present together or
  // absent together.
  if (!command.message1.empty()) {
    definition.Set("message1", host::L(command.message1));
    definition.Set("arg1", Inputs(command.arg1));
  }
  return definition;
}

Value ChoiceDefinition(const Choice& choice) {
  List options;
  for (const auto& [label, value] : choice.options) {
    // Only the label is translated. The value is program text and has to stay the same in any
    // language.
    options.emplace_back(List{host::L(label), value});
  }
  return Record{
      {"type", choice.type},
      {"message0", "%1"},
      {"arg0", List{Record{{"name", "value"}, {"type", "field_dropdown"}, {"options", options}}}},
      {"category", kCategory},
      {"helpUrl", ""},
      {"canRun", false},
      {"output", Record{{"type", "null"}}},
      {"hide_in_toolbox", true},
      {"func_description", "\"%s\""},
      {"ToZEM", MakeFunction([](Args arguments) {
         // A dropdown block writes its chosen value alone, without quotes or a line break, so that
         // it can stand inside a command's call. A %q in the command adds the quotes, as share
         // does for "text".
         return arguments[0]["getFieldAsString"].Call({Value("value")});
       })},
      {"examples", List{Record{{"desc", ""}, {"canRun", true}, {"code", ""}}}}};
}

// Writes a %d value. The fraction is cut towards zero: "2.7" gives 2 and "-2.7" gives -2.
std::string WholeNumber(const std::string& text) {
  const auto number = text::ParseNumber(text);
  // Text that is no number, such as a variable's name, passes unchanged, so an expression can
  // stand where a number is expected.
  if (!number) return text;
  return fmt::format("{}", static_cast<std::int64_t>(std::trunc(*number)));
}

}  // namespace

// Quotes a text so that the program reads back the same bytes. Quotes and backslashes get a
// backslash: the text a"b is written "a\"b".
std::string StringLiteral(std::string_view text) {
  std::string literal = "\"";
  // Unsigned on purpose for the range test below: where char is signed, the bytes of Chinese text
  // would be negative, fall below 0x20 and be escaped. As it is, UTF-8 passes through untouched.
  for (const unsigned char c : text) {
    switch (c) {
      case '"':
        literal += "\\\"";
        break;
      case '\\':
        literal += "\\\\";
        break;
      case '\n':
        literal += "\\n";
        break;
      case '\r':
        literal += "\\r";
        break;
      case '\t':
        literal += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          // A decimal escape padded to three digits, since Lua reads up to three. Byte 1 followed
          // by the character 2 gives \0012, read as byte 1 and then 2; without the padding \12
          // would be a line feed.
          literal += fmt::format("\\{:03d}", c);
        } else {
          literal += static_cast<char>(c);
        }
    }
  }
  return literal + "\"";
}

// Replaces %d, %s and %q from left to right with the next value. With the values 小明 and 1, the
// pattern createUser(%q,%d) becomes createUser("小明",1). Values beyond the last placeholder are
// ignored.
std::string FillPattern(std::string_view pattern, const List& values) {
  std::string filled;
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Zero means that no placeholder starts here; the bound test comes first, so a % at the very
    // end is not read past.
    const char kind = i + 1 < pattern.size() && pattern[i] == '%' ? pattern[i + 1] : 0;
    // Other characters are copied one at a time, and a doubled % is no escape: in %%d the first %
    // is copied, then %d takes a value.
    if (kind != 'd' && kind != 's' && kind != 'q') {
      filled += pattern[i];
      continue;
    }
    // A placeholder without a value left is filled with nothing instead of reading past the list.
    const std::string value = next < values.size() ? values[next].TextOr() : "";
    ++next;
    // Steps over the letter; the loop's own increment passes the second of the two characters.
    ++i;
    if (kind == 'd') filled += WholeNumber(value);
    if (kind == 's') filled += value;
    // The quotes come from here, so a pattern must not put its own around %q; %s writes the text
    // bare, and quotes have to be part of the value, as in the defaults of groupTransmit.
    if (kind == 'q') filled += StringLiteral(value);
  }
  return filled;
}

// Returns the same list at each call, by reference. It is built once, so the labels keep the
// translation that was in force at the first call.
const List& GetCmds() {
  static const List definitions = [] {
    List list;
    // The order list leads, and both tables are searched for each of its types. A type found in
    // neither adds nothing and raises no error, so a misspelt entry shows only as a block that is
    // missing.
    for (const std::string_view type : kOrder) {
      for (const Command& command : Commands()) {
        if (command.type == type) list.push_back(CommandDefinition(command));
      }
      // Commands and choices share one set of type names; a name present in both tables would put
      // two definitions under one type.
      for (const Choice& choice : Choices()) {
        if (choice.type == type) list.push_back(ChoiceDefinition(choice));
      }
    }
    return list;
  }();
  return definitions;
}

Record Category() {
  // Made anew at each call, so unlike the block labels this text is translated when it is asked
  // for.
  return {{"name", kCategory}, {"text", host::L("定制")}, {"colour", "#459197"}};
}

}  // namespace tovimar::lumiko_common::Lumiko
