#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Signal.h"
#include "engine/fs/Paths.h"
#include "host/blocks/UndoManager.h"
#include "host/entities/Entity.h"

namespace tovimar::host {

/// Reads the rows of a block-model file: `Use<BlockModelFiles>()`. The host draws such models but
/// leaves their format to whoever installs the reader; without one a model shows as nothing.
struct BlockModelFiles {
  std::function<Result<std::vector<BlockRow>>(const fs::Path&)> reader;

  /// The rows of a file that the open world names.
  Result<std::vector<BlockRow>> Read(std::string_view name) const;

  /// The placed models as the world keeps them: a list of records of `file`, `x`, `y`, `z`,
  /// `facing` and `scale`.
  static std::string SavePlaced();
  /// Places the models of such a list; what cannot be read is logged and left out.
  static void LoadPlaced(std::string_view saved);
  /// Whether a model has been placed, changed or removed since the world was saved.
  bool modified = false;
};

/// Something whose named values (its attributes, or plugs) others can read, change and follow,
/// such as the manipulators that a tool puts on it.
class AttributeNode {
 public:
  virtual ~AttributeNode() = default;

  virtual bool HasAttribute(std::string_view name) const = 0;
  /// Nil for one that it lacks.
  virtual Value GetAttribute(std::string_view name) const = 0;
  virtual void SetAttribute(std::string_view name, const Value& value) = 0;
  /// Brackets a person's change, so that it can be passed on once it is done.
  virtual void BeginEdit() {}
  virtual void EndEdit() {}

  /// After an attribute has changed, with its name.
  Signal<std::string_view> attributeChanged;
};

/// A block model placed as a whole, not as blocks: it stands at its position, turned by its facing
/// and scaled, and drawn from its file. Its attributes are "position" (three numbers), "scale" and
/// "yaw" (radians).
class EntityBlockModel : public Entity, public AttributeNode {
 public:
  static constexpr std::string_view kPosition = "position";
  static constexpr std::string_view kScale = "scale";
  static constexpr std::string_view kYaw = "yaw";

  /// `modelFile` is named as the open world names it.
  explicit EntityBlockModel(std::string modelFile);

  const std::string& GetModelFile() const { return file_; }
  /// Reads the file anew; a file that cannot be read shows as a small box and is logged.
  void SetModelFile(std::string modelFile);

  bool HasAttribute(std::string_view name) const override;
  Value GetAttribute(std::string_view name) const override;
  void SetAttribute(std::string_view name, const Value& value) override;
  /// Both tell the filter "OnEditEntity" with `entity` and `isBegin`.
  void BeginEdit() override;
  void EndEdit() override;

  /// "entity" opens the page that sets its file, scale and facing.
  void OpenEditor(std::string_view kind);

  math::Box GetBounds() const override;
  /// Met from outside, and only where one of its blocks is: a click through its empty cells, or
  /// from within it, reaches what lies beyond.
  std::optional<scene::Hit> Pick(const math::Ray& ray) const override;
  /// Blocks may be placed in its cells, empty or not: it is drawn with them.
  bool KeepsBlocksOut() const override { return false; }
  /// Standing on the origin and centred on it, one unit a block.
  std::shared_ptr<const scene::Mesh> GetMesh() const override { return mesh_; }
  /// It stands where it is put: no walking and no falling.
  void FrameMove(double) override {}
  /// Places it in the world; Destroy takes it out. Both count as a change of the world.
  void Place();
  void Remove();
  /// A model carries no name over it.
  bool IsShowHeadOnDisplay() const override { return false; }

 private:
  void AnnounceEdit(bool isBegin);
  /// From its own coordinates into the world's.
  math::Matrix4 Placement() const;

  std::string file_;
  /// In its own coordinates, as the mesh draws them.
  std::vector<math::Box> blocks_;
  std::shared_ptr<const scene::Mesh> mesh_;
};

}  // namespace tovimar::host
