/*
 * Builds the script side of the tutorial sandbox and registers it, with the demo settings, as
 * modules for scripts. Instance creates one TutorialSandbox and runs the Describe functions, which
 * bind steps, click rules, contexts, events, environment and host operations to its class. Much of
 * what scripts set through these methods lands in the sandbox's lesson or context. Operations that
 * run a script's function are split: a native half changes the state and returns the function, and
 * a script half calls it.
 */
#include "Mod/DivivurOravEroruvAra/Tutorial/ScriptModules.h"

#include "Mod/DivivurOravEroruvAra/Core/Client/ClientDataHandler.h"
#include "Mod/DivivurOravEroruvAra/Tutorial/HostOperations.h"
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Api/Date.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Api/Http.h"
#include "host/code/CodeAPI.h"
#include "host/code/CodeGlobals.h"
#include "host/entities/EntityManager.h"
#include "host/online/PlatformUrl.h"

namespace tovimar::ruz::tutorial {
namespace {

using script::Ref;
using Self = TutorialSandbox&;
using Description = script::Class<TutorialSandbox>;
using Lesson = TutorialSandbox::Lesson;

/// The operations that run a script's function are scripts themselves, so that it may `wait`.
constexpr std::string_view kRunningOperations = R"(
local EnterStep, FinishItem = ...
local operations = {}
function operations:GoStep(step, isExecStepTask, ...)
  local task = EnterStep(self, step)
  if task and isExecStepTask then return task(...) end
end
function operations:NextStep(...)
  self:GoStep(self:GetStep() + 1, ...)
end
function operations:FinishLoadItem(item)
  local isAllLoaded, callback = FinishItem(self, item)
  if callback then callback() end
  return isAllLoaded
end
return operations
)";

// Binds the lesson's steps and its list of items to load. GoStep, NextStep and FinishLoadItem come
// from the script text above, the rest are native.
void DescribeSteps(Description& sandbox) {
  const Value enterStep = script::Wrap(&TutorialSandbox::EnterStep);
  // The pair reaches the script half as two results. The callback is nil until all items are
  // loaded, and also when none was set, so the script half can test it and call it without knowing
  // why.
  const Value finishItem = script::Wrap([](Self self, Ref item) {
    const bool isAllLoaded = self.FinishLoadItem(item.value);
    const Value& callback = self.lesson.onAllLoaded;
    return std::pair(isAllLoaded, isAllLoaded && callback.IsFunction() ? callback : Value());
  });
  // The text runs once, with the two native functions as its arguments, and returns the table of
  // operations.
  const Value operations = script::First(*script::Run(
      kRunningOperations, "TutorialSandbox", script::Table::New(), {enterStep, finishItem}));
  for (const char* name : {"GoStep", "NextStep", "FinishLoadItem"}) {
    // The property yields the function itself, so a script's method call finds it and passes the
    // sandbox as self. Each getter holds its function by value, since the table goes out of scope
    // here.
    sandbox.Property(name, [operation = script::Index(operations, name)] { return operation; });
  }
  sandbox.Method("GetStep", [](Self self) { return self.lesson.step; })
      .Method("SetStep", [](Self self, double step) { self.lesson.step = step; })
      .Method("SetStepTask",
              [](Self self, double step, Value task) {
                // NaN is unequal even to itself, so a task stored under it could not be looked up
                // again.
                if (!std::isnan(step)) self.lesson.stepTasks[step] = std::move(task);
              })
      .Method("SetLoadItems", [](Self self, const script::Table& items, Value callback) {
        List listed;
        // Script tables count from 1, so three items are read at 1, 2 and 3. The copy keeps later
        // changes of the script's table out of the list.
        for (std::size_t i = 1; i <= items.Length(); ++i) listed.push_back(items.Get(i));
        self.SetLoadItems(listed, std::move(callback));
      });
}

void DescribeRules(Description& sandbox) {
  // Scripts can test a rule by itself. The click they pass goes through FromRecord, so fields they
  // leave out take its defaults.
  script::Class<BlockStrategy>("BlockStrategy")
      .Method("IsMatch", [](const BlockStrategy& rule, const Value& click) {
        return rule.IsMatch(Click::FromRecord(click));
      });

  // Makes an adder for one mouse button. The button is written into the caller's own table before
  // the rule is added, so it replaces a mouseKeyState given there; the left-click adder writes 1.
  const auto addFor = [](int mouseKeyState) {
    return [mouseKeyState](Self self, const TutorialSandbox::TablePtr& description) {
      description->Set("mouseKeyState", mouseKeyState);
      return self.AddClickStrategy(description);
    };
  };
  // Setting a key to nil takes it out of the table. Nil cannot be a key itself, so a script may
  // pass a rule it does not have. The three removing methods share this because they all work on
  // clickStrategy.
  const auto remove = [](Self self, Ref rule) {
    if (!rule.value.IsNil()) self.lesson.clickStrategy->Set(rule.value, {});
  };
  sandbox
      .Method("AddClickStrategy",
              [](Self self, Ref rule) { return self.AddClickStrategy(rule.value); })
      .Method("AddLeftClickToDestroyBlockStrategy", addFor(mouse_key::kLeft))
      .Method("AddRightClickToCreateBlockStrategy", addFor(mouse_key::kRight))
      .Method("RemoveClickStrategy", remove)
      .Method("RemoveLeftClickToDestroyBlockStrategy", remove)
      .Method("RemoveRightClickToCreateBlockStrategy", remove)
      .Method("IsCanClick", [](Self self, const Value& click) {
        return self.IsCanClick(Click::FromRecord(click));
      });

  // Pairs each name with the lesson's member, so that the loop can make a getter and a setter for
  // each. The getters give out the table itself, and what a script changes in it changes the
  // lesson.
  const std::pair<std::string, TutorialSandbox::TablePtr Lesson::*> maps[] = {
      {"ClickStrategy", &Lesson::clickStrategy},
      {"LeftClickToDestroyBlockStrategy", &Lesson::leftClickToDestroyBlockStrategy},
      {"RightClickToCreateBlockStrategy", &Lesson::rightClickToCreateBlockStrategy}};
  for (const auto& [name, member] : maps) {
    // The member pointer is copied into the lambdas because they outlive this local array.
    sandbox.Method("Get" + name, [map = member](Self self) { return self.lesson.*map; })
        .Method("Set" + name, [map = member](Self self, TutorialSandbox::TablePtr table) {
          self.lesson.*map = std::move(table);
        });
  }
}

void DescribeContexts(Description& sandbox) {
  script::Class<ContextHandle>("SceneContext").Method("activate", [](const ContextHandle& handle) {
    Use<host::SceneContextManager>().Activate(handle.context);
  });
  script::Class<TutorialContext> context("TutorialContext");
  const std::pair<std::string, bool TutorialContext::*> switches[] = {
      {"CanFly", &TutorialContext::canFly},
      {"CanJump", &TutorialContext::canJump},
      {"CanClickScene", &TutorialContext::canClickScene}};
  // Each entry becomes two methods, such as IsCanFly and SetCanFly, which read and write the flag
  // of the context they are called on.
  for (const auto& [name, member] : switches) {
    context.Method("Is" + name, member)
        .Method("Set" + name, [flag = member](TutorialContext& self, bool on) { self.*flag = on; });
  }

  // SetCanJump, SetCanClickScene and SetCanFly on the sandbox act on the context it holds at the
  // time of the call, so SetContext decides which flags they change.
  sandbox.Method("GetContext", &TutorialSandbox::context)
      .Method(
          "SetContext",
          [](Self self, std::shared_ptr<TutorialContext> own) { self.context = std::move(own); })
      .Method("GetLastContext", &TutorialSandbox::lastContext)
      .Method("SetLastContext", [](Self self, Ref last) { self.lastContext = last.value; })
      .Method("ActiveTutorialContext", &TutorialSandbox::ActiveTutorialContext)
      .Method("DeactiveTutorialContext", TutorialSandbox::DeactiveTutorialContext)
      .Method("SetCanJump", [](Self self, bool can) { self.context->canJump = can; })
      .Method("SetCanClickScene", [](Self self, bool can) { self.context->canClickScene = can; })
      .Method("SetCanFly", [](Self self, bool can) {
        const auto& player = Use<host::EntityManager>().GetPlayer();
        // Forbidding flight also ends one under way, while allowing it starts none. Without a
        // player the flag is still set.
        if (player && !can) player->ToggleFly(false);
        self.context->canFly = can;
      });
}

void DescribeEvents(Description& sandbox) {
  script::Class<ClientDataHandler>("ClientDataHandler")
      .Method("SendData", &ClientDataHandler::SendData);
  sandbox
      .Method("SendNetData",
              [](Self self, Value data) { return self.SendNetData(std::move(data)); })
      .Method("RegisterNetDataCallBack", [](Self self, Value f) { self.onNetData = std::move(f); })
      .Method("RegisterWorldLoadedCallBack",
              [](Self self, Value f) { self.lesson.onWorldLoaded = std::move(f); })
      .Method("RegisterWorldUnloadedCallBack",
              [](Self self, Value f) { self.lesson.onWorldUnloaded = std::move(f); })
      .Method("RegisterKeyPressedEvent",
              [](Self self, const Value& f, const Value& name) {
                // A handler without a name is its own key, so registering the same function twice
                // leaves one entry. A second function under the same name replaces the first, and
                // a value that is not a function is ignored.
                if (f.IsFunction()) self.lesson.keyHandlers->Set(name.IsNil() ? f : name, f);
              })
      .Method("OnKeyPressEvent",
              [](Self self, Ref event) { return self.OnKeyPressEvent(event.value); });
}

void DescribeEnvironment(Description& sandbox) {
  // These objects are made once, while the class is described, and the getters below return the
  // same ones each time.
  const Record classes{{"CodeAPI", script::Table::New(Use<host::CodeAPI>().Functions())},
                       {"Http", ui::Http::NewClass()},
                       {"Promise", ui::Promise::New()},
                       {"Date", std::make_shared<ui::Date>()}};
  for (const auto& [name, value] : classes) sandbox.Property(name, [held = value] { return held; });
  // Reset compares its second argument with false, so leaving it out counts as true and an
  // explicit false is needed to turn it off.
  sandbox
      .Method("Reset", [](Self self, bool force,
                          const Value& activate) { self.Reset(force, activate != false); })
      .Method("Restore", &TutorialSandbox::Restore)
      .Method("GetShareData", [](Self self) { return self.shareData; })
      .Method("GetWevoraAPI", &TutorialSandbox::wevoraApi)
      .Method("SetWevoraAPI", [](Self self, Ref client) { self.wevoraApi = client.value; })
      .Method("GetPage", ui::Page::ForScript)
      .Method("ShowWindow", [](Self self, Ref g, Ref params, bool isNew) {
        return self.ShowWindow(g.value, params.value, isNew);
      });
}

// Describes the class and owns the sandbox of that class. The constructor finishes before the
// module function can hand the sandbox out, so scripts meet it with its methods in place.
struct Instance {
  Instance() {
    Description description("TutorialSandbox");
    for (const auto describe : {DescribeEnvironment, DescribeSteps, DescribeRules, DescribeContexts,
                                DescribeEvents, DescribeHostOperations}) {
      describe(description);
    }
  }

  std::shared_ptr<TutorialSandbox> sandbox = std::make_shared<TutorialSandbox>();
};

Value DemoSettings() {
  // The setting wins when the environment has it; otherwise the image address is built from the
  // platform's own URL.
  return Record{{"testImageUrl", GetEnvironment().Setting("tutorial_test_image_url",
                                                          host::PlatformUrl() + "/p/blank")}};
}

}  // namespace

void RegisterScriptModules(Lifetime& owner) {
  host::CodeGlobals& globals = Use<host::CodeGlobals>();
  // Nothing is built at registration: the lambda asks for Instance when it is called. The owner
  // keeps both registrations.
  owner.Keep(globals.RegisterModule("Mod/DivivurOravEroruvAra/Tutorial/TutorialSandbox",
                                    [] { return Value(Use<Instance>().sandbox); }));
  owner.Keep(
      globals.RegisterModule("Mod/DivivurOravEroruvAra/Tutorial/Demo/Settings", DemoSettings));
}

}  // namespace tovimar::ruz::tutorial
