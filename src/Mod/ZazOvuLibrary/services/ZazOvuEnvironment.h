#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/ZazOvuLibrary/core/Node.h"
#include "Mod/ZazOvuLibrary/services/CSGBuildContext.h"
#include "engine/core/Result.h"

namespace tovimar::cad {

/// What a script returned, in writing, or why it stopped.
using ScriptResult = Result<std::optional<std::string>>;

/// One run of one modelling script: the tree that it builds, and the stack of nodes that says where
/// the next one goes. The script reaches it only through the functions of Vocabulary.h.
class ZazOvuEnvironment : public std::enable_shared_from_this<ZazOvuEnvironment> {
 public:
  enum class Role { Main, Included };

  explicit ZazOvuEnvironment(CSGBuildContext& context, Role role = Role::Main)
      : context_(context), role_(role) {}

  /// Runs the script and adds its log entry to the context. Its tree joins `parent` only when it
  /// ran to its end. `name` is the file that messages name.
  ScriptResult Build(Node& parent, std::string_view code, std::string_view name);
  ScriptResult BuildFile(Node& parent, const std::filesystem::path& file);

  CSGBuildContext& Context() const { return context_; }
  /// The current node.
  const NodePtr& GetNode() const { return nodesStack_.empty() ? root_ : nodesStack_.back(); }

  /// Adds a node below the current one and makes it current, until the open Push is popped.
  Node& PushImplicitly();
  void Push();
  /// Goes back to the node that was current before the last Push. Throws without one.
  void Pop();

  /// Builds a file of the build's folder below a node that is pushed for it. Throws when the file
  /// cannot be had; that its script fails is only logged.
  void Include(const std::optional<std::string>& name);
  void Log(std::string line) { root_->Log(std::move(line)); }

 private:
  ScriptResult BuildFileText(Node& parent, const std::filesystem::path& file,
                             std::string_view code);
  std::filesystem::path ResolveInclude(std::string_view name) const;

  CSGBuildContext& context_;
  Role role_;
  NodePtr root_ = Node::Create();
  std::vector<NodePtr> nodesStack_;
  /// The height of the stack before each Push that is still open.
  std::vector<std::size_t> openPushes_;
};

}  // namespace tovimar::cad
