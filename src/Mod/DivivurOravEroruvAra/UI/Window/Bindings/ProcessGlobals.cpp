/*
 * Builds the global table that a page's scripts fall back on, and lets other code add tables to
 * it. NewProcessGlobals merges the environment flags, `RUZ` with its channels and the translation
 * into a fresh standard library, then adds what ShareGlobal has collected. Channels reach scripts
 * through one ScriptChannels object, which keeps one script value per DebugChannel, so pages get
 * the same value for a channel.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ProcessGlobals.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/Printable.h"
#include "engine/core/Signal.h"
#include "engine/script/Binding.h"
#include "host/core/Translation.h"

namespace tovimar::ruz::ui {
namespace {

using script::Wrap;

struct ScriptChannel final : Object {
  Record members;
  Value call;
};

List AllPrintable(Args values) {
  List printable;
  for (const Value& value : values) printable.push_back(Printable(value));
  return printable;
}

void Write(DebugChannel& channel, Args values) {
  if (!channel.IsEnabled()) return;
  // Looked up only for an enabled channel, so a disabled one costs neither this nor the conversion
  // of the values.
  const script::Position caller = script::CallerPosition();
  channel(AllPrintable(values), {caller.file, caller.line});
}

class ScriptChannels {
 public:
  ScriptChannels() {
    script::Class<ScriptChannel>("DebugChannel")
        .Index([](ScriptChannel& self, const Value& key) { return self.members[key.TextOr()]; })
        .Call([](ScriptChannel& self, Args values) { self.call.Call(values); });
  }

  Value Of(DebugChannel& channel) {
    // A new entry starts as nil and is filled on first use. The functions in Make call Of only
    // when a script runs them, so making a channel does not recurse.
    Value& known = channels_[&channel];
    if (known.IsNil()) known = Make(channel);
    return known;
  }

 private:
  Value Make(DebugChannel& channel) {
    // Gives the channel back so that calls can be chained; FormatIf gives nil when its condition
    // is false. The functions hold `this` and the channel by reference, so both must outlive the
    // script values made here.
    const auto format = [this, &channel](Args values) {
      Write(channel, script::Call(format_, values));
      return Of(channel);
    };
    auto made = std::make_shared<ScriptChannel>();
    made->call = Wrap([&channel](Args values) { Write(channel, values); });
    made->members = {
        {"Format", Wrap(format)},
        {"FormatIf",
         Wrap([format](bool holds, Args values) { return holds ? format(values) : Value(); })},
        {"If", Wrap([&channel](bool holds, Args values) {
           if (holds) Write(channel, values);
         })},
        {"Once", Wrap([&channel](const Value& key, Args values) {
           const script::Position caller = script::CallerPosition();
           channel.Once(key.ToString(), AllPrintable(values), {caller.file, caller.line});
         })},
        {"SetCount", Wrap([&channel](const Value& key, std::optional<std::int64_t> count) {
           channel.SetCount(key.ToString(), count.value_or(1));
         })},
        {"Enable", Wrap([this, &channel] { return Of(channel.Enable()); })},
        {"Disable", Wrap([this, &channel] { return Of(channel.Disable()); })}};
    return made;
  }

  const Value format_ = script::Index(script::NewGlobals()->Get("string"), "format");
  std::unordered_map<const DebugChannel*, Value> channels_;
};

struct SharedGlobal {
  std::string path;
  std::function<Value()> make;
};

/// The tables of ShareGlobal, in the order offered.
struct SharedGlobals {
  HandlerList<SharedGlobal> entries;
};

/// Puts `value` at the dotted `path` inside `root`, making the records on the way.
void PlaceAt(Record& root, std::string_view path, Value value) {
  const std::size_t dot = path.find('.');
  if (dot == std::string_view::npos) return root.Set(path, std::move(value));
  const std::string_view head = path.substr(0, dot);
  // A record already there is kept and extended, so "Mod.A" and then "Mod.B" give one `Mod` with
  // both; any other value is replaced by a new record.
  Value inner = root[head].IsRecord() ? root[head] : Value(Record{});
  Record fields = inner.Fields();
  PlaceAt(fields, path.substr(dot + 1), std::move(value));
  // `fields` is a copy, so the change must be written back at each level.
  root.Set(head, std::move(fields));
}

}  // namespace

Subscription ShareGlobal(std::string path, std::function<Value()> make) {
  // Takes effect for globals made from now on; tables that NewProcessGlobals has already handed
  // out are not revisited.
  return Use<SharedGlobals>().entries.Add({std::move(path), std::move(make)});
}

Value ChannelForScript(DebugChannel& channel) { return Use<ScriptChannels>().Of(channel); }

std::shared_ptr<script::Table> NewProcessGlobals() {
  auto& ruz = Use<RUZ>();
  Record common{{"IsDevEnv", ruz.IsDevEnv},
                {"IsTestEnv", ruz.IsTestEnv},
                {"IsProdEnv", ruz.IsProdEnv},
                {"IsServer", ruz.IsServer}};
  for (DebugChannel* channel : {&ruz.DEBUG, &ruz.INFO, &ruz.WARN, &ruz.ERROR, &ruz.FATAL}) {
    common.Set(channel->GetName(), ChannelForScript(*channel));
  }

  const Globals& flags = ruz.GetGlobals();
  auto globals = script::NewGlobals();
  globals->Merge({{"IsDevEnv", flags.IsDevEnv},
                  {"IsServer", flags.IsServer},
                  {"IsClient", flags.IsClient},
                  {"Env", flags.Env},
                  {"RUZ", std::move(common)},
                  {"L", Wrap([](std::string_view text) { return L(text); })}});
  // Gathered in one record first, so that paths with a common head join before they are merged by
  // their top name.
  Record shared;
  Use<SharedGlobals>().entries.ForEach(
      [&shared](const SharedGlobal& entry) { PlaceAt(shared, entry.path, entry.make()); });
  for (const auto& [name, value] : shared) globals->Merge({{name, value}});
  return globals;
}

}  // namespace tovimar::ruz::ui
