#include "Mod/Lumiko/util/NativeBridge.h"
#include "Mod/LumikoCommon/util/Agora.h"
#include "Mod/LumikoCommon/util/Share.h"
#include "engine/core/Lifetime.h"
#include "host/core/Filters.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::lumiko_common {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class BridgesTest : public test::RuntimeTest {
 protected:
  void On(std::string_view platform) {
    environment_.platform = platform;
    Restart();
    kept_.Keep(Use<host::Filters>().AddFilter("TaskSystemList", [this](Args arguments) {
      heard_.push_back("task " + arguments[0]["type"].TextOr());
    }));
  }

  /// A callback record whose functions note what they hear.
  Value Callbacks(std::initializer_list<std::string_view> names) {
    Record callbacks;
    for (const std::string_view name : names) {
      callbacks.Set(name, MakeFunction([this, name = std::string(name)](Args arguments) {
                      heard_.push_back(name + " " + arguments[0].TextOr());
                    }));
    }
    return callbacks;
  }

  static const lumiko::NativeBridge::Call& LastCall() {
    return Use<lumiko::NativeBridge>().Calls().back();
  }

  std::vector<std::string> heard_;
  Lifetime kept_;
};

TEST_F(BridgesTest, OnTheDesktopNothingIsSentAndNothingCounted) {
  On("win32");
  Use<Share>().fire("text", "hi", Callbacks({"onResult"}));
  Use<Agora>().videoChat("joinVideoChat", Record{{"token", "t"}}, Callbacks({"onJoin"}));
  EXPECT_THAT(Use<lumiko::NativeBridge>().Calls(), IsEmpty());
  EXPECT_FALSE(Use<lumiko::NativeBridge>().Deliver(Share::kJavaClass, "onResult_{}"));
  EXPECT_THAT(heard_, IsEmpty());
}

TEST_F(BridgesTest, AnAndroidShareTakesNamedFieldsAndCountsEachResultOnce) {
  On("android");
  const Value callbacks = Callbacks({"onResult", "onCancel"});
  Use<Share>().fire("text", "hello", callbacks);
  EXPECT_EQ(LastCall().method, "text");
  EXPECT_EQ(LastCall().argument, Value("(Ljava/lang/String;)V"));
  EXPECT_EQ(LastCall().fields, Value(Record{{"text", "hello"}}));
  Use<Share>().fire("url", Record{{"url", "u"}, {"title", "t"}, {"des", "d"}, {"thumb", "p"}},
                    callbacks);
  EXPECT_EQ(LastCall().fields["thumb"], Value("p"));

  auto& bridge = Use<lumiko::NativeBridge>();
  bridge.Deliver(Share::kJavaClass, R"(onResult_{"platform":"WEIXIN_CIRCLE"})");
  bridge.Deliver(Share::kJavaClass, "onCancel");
  bridge.Deliver(Share::kJavaClass, "onError_{}");
  EXPECT_THAT(heard_, ElementsAre(R"(onResult {"platform":"WEIXIN_CIRCLE"})", "task share"));

  // The video's callers exchange these fields for the app's order, which names undo.
  Use<Agora>().videoChat("videoWindowCoordinates",
                         Record{{"x", "20"}, {"y", "10"}, {"width", "90"}, {"height", "160"}}, {});
  EXPECT_EQ(LastCall().fields,
            Value(Record{{"x", "10"}, {"y", "20"}, {"width", "160"}, {"height", "90"}}));
  Use<Agora>().videoChat(
      "joinVideoChat",
      Record{{"token", "7"}, {"channel", "c"}, {"uid", "t0k"}, {"teacherUid", "1"}}, {});
  EXPECT_EQ(LastCall().fields["token"], Value("t0k"));
  EXPECT_EQ(LastCall().argument, Value("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                                       "Ljava/lang/String;)V"));

  const std::size_t calls = bridge.Calls().size();
  Use<Share>().fire("video", "x", Callbacks({}));
  EXPECT_EQ(bridge.Calls().size(), calls) << "a type that the table lacks sends nothing";
  bridge.Deliver(Share::kJavaClass, "onResult_{}");
  EXPECT_EQ(heard_.back(), "task share") << "counted without a handler of the caller's";
}

TEST_F(BridgesTest, VideoChatSendsItsOperationsAndRoutesRepliesToTheLatestRecord) {
  On("ios");
  Use<Agora>().videoChat("leaveVideoChat", Record{{"token", "t"}}, Callbacks({"onUserOffline"}));
  const auto& calls = Use<lumiko::NativeBridge>().Calls();
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(calls[0].method, "registerLuaModule");
  EXPECT_EQ(calls[0].argument["luaPath"], Value(Agora::kModule));
  EXPECT_EQ(calls[1].argument, Value(Record())) << "an operation without parameters";

  Use<Agora>().videoChat("joinVideoChat", Record{{"uid", "7"}},
                         Callbacks({"onAudioVolumeIndication"}));
  EXPECT_EQ(LastCall().argument, Value(Record{{"uid", "7"}}));
  auto& bridge = Use<lumiko::NativeBridge>();
  bridge.Deliver(Agora::kObjcClass, "onUserOffline_{}");
  bridge.Deliver(Agora::kObjcClass, R"(onAudioVolumeIndication_{"uidArray":[1]})");
  EXPECT_THAT(heard_, ElementsAre(R"(onAudioVolumeIndication {"uidArray":[1]})"));

  Use<Agora>().videoChat("hideEasyFloat", {}, {});
  bridge.Deliver(Agora::kObjcClass, "onAudioVolumeIndication_{}");
  EXPECT_EQ(heard_.size(), 1U) << "no record, no reply";
}

}  // namespace
}  // namespace tovimar::lumiko_common
