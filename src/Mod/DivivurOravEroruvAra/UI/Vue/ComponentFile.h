#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "engine/script/Script.h"

namespace tovimar::ruz::ui {

/// The parts of a component file, parsed once for all the elements that show it. What cannot be
/// read or parsed is logged and has no parts.
struct ComponentFile {
  using Ptr = std::shared_ptr<const ComponentFile>;

  /// The file at an address; its comments are dropped and its script needs no escaping.
  static Ptr Read(std::string_view address);
  /// From the text of such a file, which must be XML throughout, or from its node record.
  static Ptr FromTemplate(const Value& source);

  /// For messages.
  std::string name = "template";
  XmlNodePtr templateNode;
  std::optional<Result<script::Chunk>> script;
  /// The address of a script that runs after that one.
  std::string scriptSource;
  std::optional<StyleSheet> styleSheet;
  std::optional<StyleSheet> scopedStyleSheet;
};

/// A component's script as it runs: from its first non-blank character, under a comment line that
/// names the file it comes from.
std::string ScriptText(std::string_view address, std::string_view code);

/// A component file's text as XML: without its comments, and with its scripts as CDATA.
std::string PrepareComponentText(std::string text);

}  // namespace tovimar::ruz::ui
