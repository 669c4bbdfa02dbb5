#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::ruz::ui {
class Element;
class Input;
}  // namespace tovimar::ruz::ui

namespace tovimar::ruz::blockly {

class BlockInputField;

/// A text box made in the edit overlay's window, with `parent` as its parent but not yet among
/// its children. Return calls `commit` with the text, while the part still exists.
std::shared_ptr<ui::Input> MakeEditTextBox(
    ui::Element& parent, BlockInputField& part, std::string_view style, std::string_view type,
    std::function<void(BlockInputField&, const std::string&)> commit);

}  // namespace tovimar::ruz::blockly
