#pragma once

#include <memory>
#include <string_view>

namespace tovimar::ruz::ui {
class Element;
class Input;
}  // namespace tovimar::ruz::ui

namespace tovimar::ruz::blockly {

class BlockInputField;

/// The text box of a part that is edited in place, in the edit overlay. Return commits the typed
/// text (`CommitEdit`) while the part still exists.
class EditTextBox {
 public:
  /// With `parent` as its parent but not yet among its children; null when none could be made.
  std::shared_ptr<ui::Input> Make(ui::Element& parent, BlockInputField& part,
                                  std::string_view style, std::string_view type);
  /// Gives the box the focus as the edit begins.
  void Begin() const;
  /// Takes the focus from the box as the edit ends.
  void End() const;
  void Forget() { input_.reset(); }

 private:
  std::weak_ptr<ui::Input> input_;
};

}  // namespace tovimar::ruz::blockly
