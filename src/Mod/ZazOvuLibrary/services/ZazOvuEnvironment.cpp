/*
 * Runs a modelling script and collects what it builds in a tree of its own, which joins the parent
 * only after success. Script functions call back into the environment while Build is running, to
 * add nodes, move the current position or include another file. An included file gets a new
 * environment with its own tree and stack, but shares the context, and with it the properties, the
 * log and the list of open files.
 */
#include "Mod/ZazOvuLibrary/services/ZazOvuEnvironment.h"

#include "Mod/ZazOvuLibrary/services/NodeListeners.h"
#include "Mod/ZazOvuLibrary/services/Vocabulary.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "engine/core/ScopeExit.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/runtime/State.h"
#include "engine/script/Script.h"

namespace tovimar::cad {

ScriptResult ZazOvuEnvironment::Build(Node& parent, std::string_view code, std::string_view name) {
  // Code that does not compile never runs, so its message is the only log entry of this build.
  const auto chunk = script::Chunk::Compile(code, name);
  if (!chunk) {
    context_.AddLogEntry(chunk.Message());
    return chunk.GetError();
  }

  // The environment must already be owned by a shared pointer, or shared_from_this throws.
  const Result<List> returned = script::TryCall(chunk->Bind(MakeGlobals(shared_from_this())));
  // Included scripts run inside the main one, so only the main one may end the build. It does so
  // even after an error.
  if (role_ == Role::Main) Use<NodeListeners>().EndBuild();
  // The caller learns of the main script's error, but of an included one's only here.
  if (!returned && role_ == Role::Included) Log(returned.Message());
  // Comes before the return on error, so that a failed script still leaves its log.
  context_.AddLogEntry(text::Join(root_->GetAllLogs(), "\n"));
  if (!returned) return returned.GetError();

  parent.AddChild(root_);
  // Further returned values are dropped, and nil counts as no result.
  const Value first = script::First(*returned);
  return first.IsNil() ? std::nullopt : std::optional(first.ToString());
}

ScriptResult ZazOvuEnvironment::BuildFile(Node& parent, const std::filesystem::path& file) {
  const auto code = fs::ReadFile(file);
  if (!code) return code.GetError();
  return BuildFileText(parent, file, *code);
}

ScriptResult ZazOvuEnvironment::BuildFileText(Node& parent, const std::filesystem::path& file,
                                              std::string_view code) {
  Log(fmt::format("start to build file:{}", file.string()));
  context_.openFiles.push_back(fs::Resolve(file));
  // The entry goes away on every way out, exceptions included, so the same file can be included
  // again afterwards.
  const ScopeExit close([this] { context_.openFiles.pop_back(); });
  return Build(parent, code, file.filename().string());
}

Node& ZazOvuEnvironment::PushImplicitly() {
  const NodePtr node = Node::Create();
  GetNode()->AddChild(node);
  nodesStack_.push_back(node);
  return *node;
}

void ZazOvuEnvironment::Push() {
  // The height must be taken before the node is added, so that Pop removes that node as well.
  openPushes_.push_back(nodesStack_.size());
  PushImplicitly();
}

void ZazOvuEnvironment::Pop() {
  if (openPushes_.empty()) throw ModelError("pop() without a push()");
  // Also drops nodes pushed implicitly since. With an empty stack, push() records 0, union()
  // raises the height to 2, and pop() returns it to 0. The stack never shrinks elsewhere, so this
  // resize never adds null nodes.
  nodesStack_.resize(openPushes_.back());
  openPushes_.pop_back();
}

std::filesystem::path ZazOvuEnvironment::ResolveInclude(std::string_view name) const {
  if (!context_.root) throw ModelError("only a script that is a file can include another");
  // The name continues the folder's, so a leading slash does not make it absolute.
  const auto file = fs::Confine(*context_.root, name.starts_with('/') ? name.substr(1) : name);
  if (!file) throw ModelError(fmt::format("cannot include {}: {}", name, file.Message()));

  // If a includes b and b includes a, the second a is refused here. Files are compared by
  // identity, so another spelling of the path is caught too. A file that does not exist counts as
  // different and fails later, when it is read.
  for (const std::filesystem::path& open : context_.openFiles) {
    if (std::error_code missing; std::filesystem::equivalent(open, *file, missing)) {
      throw ModelError(fmt::format("cannot include {}: it is already being built", name));
    }
  }
  return *file;
}

void ZazOvuEnvironment::Include(const std::optional<std::string>& name) {
  // Held, since the included script can be handed the means to take it out of the tree.
  const NodePtr includeNode = PushImplicitly().shared_from_this();
  if (!name) return;
  const std::filesystem::path file = ResolveInclude(*name);
  const auto code = fs::ReadFile(file);
  if (!code) throw ModelError(code.Message());
  // The separate stack means that a push left open in the included script does not move the
  // current node here.
  const auto included = std::make_shared<ZazOvuEnvironment>(context_, Role::Included);
  // Build has already logged any error, so the including script carries on.
  std::ignore = included->BuildFileText(*includeNode, file, *code);
}

}  // namespace tovimar::cad
