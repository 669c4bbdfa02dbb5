#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Signal.h"
#include "engine/core/Text.h"

namespace tovimar::script {
class Table;
}

namespace tovimar::host {

/// The languages besides ZEM that a code block can hold, by its `codeLanguageType`, or else by its
/// `langConfigFile`: `Use<CodeLanguages>()`. Mods add them.
class CodeLanguages {
 public:
  /// Turns a block's text into ZEM, and readies the block's globals for what that calls. `name`
  /// is the block's, as its errors give it.
  using Prepare = std::function<Result<std::string>(std::string_view code, std::string_view name,
                                                    script::Table& globals)>;

  Subscription Register(std::string name, Prepare prepare);
  /// Null for ZEM itself, and for a language that nobody has added.
  const Prepare* Find(std::string_view name) const;

  /// Tells a block's error in the words and at the lines of the block's own language, such as a
  /// script line of "block:12: ..." as the line of the block's text that it came from. A language
  /// leaves a message that is not its own as it is.
  using Explain = std::function<std::string(std::string message)>;
  Subscription AddExplainer(Explain explain);
  /// The message after every language's explainer.
  std::string Explained(std::string message) const;

 private:
  StringMap<Prepare> languages_;
  std::map<int, Explain> explainers_;
  int lastExplainer_ = 0;
};

}  // namespace tovimar::host
