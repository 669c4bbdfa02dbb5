/*
 * Carries values, handlers and control states between a host::Page and the reactive scope of its
 * template. The constructor fills the scope first and then connects both directions: the page's
 * signals push into the scope, and the scope's write callback pulls into the page. `pushing_`
 * marks the writes that come from the page, so that they are not sent back to it.
 */
#include "app/renderer/PageModel.h"

#include "app/renderer/PageTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/ScopeExit.h"
#include "engine/script/Script.h"
#include "host/core/Translation.h"
#include "host/ui/Page.h"

namespace tovimar::app {
namespace {

/// Never absent from the scope, where the script language's function would show through.
constexpr std::string_view kError = "error";

// The prefix keeps a control's state apart from a value of the same name.
std::string ControlKey(std::string_view name) { return "control:" + std::string(name); }

/// A row of a list reaches the controller as plain data.
List PlainArguments(Args arguments) {
  List plain;
  for (const Value& argument : arguments) plain.push_back(script::Copy(argument));
  return plain;
}

}  // namespace

PageModel::PageModel(std::shared_ptr<host::Page> page) : page_(std::move(page)) {
  // What the page has set for the control wins; the template's own condition, the second argument,
  // holds only until then.
  const auto isShown = [this](Args arguments) -> Value {
    return page_->GetVisible(FollowControl(arguments[0])).value_or(arguments[1].IsTruthy());
  };
  // The page stores "enabled" and the template asks for "disabled", hence both negations: with
  // nothing set and a second argument of true, the fallback is false and the result true.
  const auto isDisabled = [this](Args arguments) -> Value {
    return !page_->GetEnabled(FollowControl(arguments[0])).value_or(!arguments[1].IsTruthy());
  };
  const auto setPageValue = [this](Args arguments) {
    page_->SetValue(arguments[0].TextOr(), script::Copy(arguments[1]));
  };
  // The scope holds itself under this name, so that an expression can reach a value as a member of
  // the model.
  scope_->Set(PageTemplate::kModel, scope_);
  scope_->Set(PageTemplate::kSetPageValue, MakeFunction(lifetime_.Bind(setPageValue)));
  scope_->Set(PageTemplate::kIsShown, MakeFunction(lifetime_.Bind(isShown)));
  scope_->Set(PageTemplate::kIsDisabled, MakeFunction(lifetime_.Bind(isDisabled)));
  PushValue(kError);
  scope_->Set("L", MakeFunction([](Args arguments) { return L(arguments[0].TextOr()); }));

  for (const auto& [name, handler] : page_->Handlers()) PushHandler(name);
  for (const auto& [name, value] : page_->Values()) PushValue(name);
  scope_->SetWriteCallback(
      MakeFunction(lifetime_.Bind([this](Args arguments) { PullValue(arguments[1]); })));

  lifetime_.Keep(page_->valueChanged.Connect([this](std::string_view name) { PushValue(name); }));
  lifetime_.Keep(
      page_->handlerChanged.Connect([this](std::string_view name) { PushHandler(name); }));
  lifetime_.Keep(page_->controlChanged.Connect([this](std::string_view name) {
    const auto guard = ScopedAssign(pushing_, true);
    // Re-evaluates the expressions that read this key through FollowControl.
    scope_->Notify(ControlKey(name));
  }));
}

void PageModel::PushValue(std::string_view name) {
  const auto guard = ScopedAssign(pushing_, true);
  if (page_->Handlers().Contains(name)) {
    log::Error("Page", "{}: \"{}\" names a value and a handler", page_->TemplatePath(), name);
  }
  const Value value = page_->GetValue(name);
  scope_->Update(name, value.IsNil() && name == kError ? Value("") : value);
}

void PageModel::PushHandler(std::string_view name) {
  const auto guard = ScopedAssign(pushing_, true);
  const auto invoke = [this, name = std::string(name)](Args arguments) {
    // The handler may close the page and end this model, so the call holds the page itself. The
    // handler is looked up by name at each call.
    const auto page = page_;
    return page->Invoke(name, PlainArguments(arguments));
  };
  scope_->Set(name, MakeFunction(lifetime_.Bind(invoke)));
}

void PageModel::PullValue(const Value& name) {
  if (!pushing_ && name.IsString()) page_->SetValue(*name.AsString(), scope_->GetData(name));
}

std::string PageModel::FollowControl(const Value& name) {
  scope_->ReportRead(ControlKey(name.TextOr()));
  return name.TextOr();
}

}  // namespace tovimar::app
