#pragma once

#include <memory>
#include <string>

#include "host/view/Manipulators.h"

namespace tovimar::zazovu {

/// The handles of a selected CAD model: a uniform scale and a yaw, bound both ways to the model's
/// attributes. While it lives the model is being edited, between one BeginEdit and one EndEdit.
class EditCadManipContainer : public host::ManipContainer {
 public:
  EditCadManipContainer();

  std::string positionPlugName = "position";
  std::string scalePlugName = "scale";
  std::string yawPlugName = "yaw";

  bool IsShowGrid() const { return showGrid; }
  void SetShowGrid(bool show) { showGrid = show; }

  /// Binds the handles to the node's attributes; one that it lacks is left unbound.
  void connectToDependNode(const std::shared_ptr<host::AttributeNode>& node);

 protected:
  void createChildren() override;
  void OnValueChange(std::string_view name, const Value& value) override;

 private:
  std::shared_ptr<host::ScaleManipulator> scale_;
  std::shared_ptr<host::RotateManipulator> rotate_;
};

}  // namespace tovimar::zazovu
