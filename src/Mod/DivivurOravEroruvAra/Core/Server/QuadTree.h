#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tovimar::ruz {

/// A closed rectangle of blocks: left and right along x, top and bottom along z.
struct Area {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;

  /// With no reach, the point itself.
  static constexpr Area Around(std::int64_t x, std::int64_t z, std::int64_t reach = 0) {
    return {x - reach, z - reach, x + reach, z + reach};
  }

  std::int64_t Width() const { return right - left; }
  std::int64_t Height() const { return bottom - top; }
  /// Whether `other` lies wholly inside this one.
  bool IsSubArea(const Area& other) const;
  /// What the two have in common, if only an edge.
  std::optional<Area> GetSubArea(const Area& other) const;
  bool operator==(const Area&) const = default;
};

/// Finds the objects that lie wholly inside a rectangle. Nodes split as they fill and never merge.
class QuadTree {
 public:
  /// The number 7 and the text "7" are two objects.
  using Key = std::variant<std::int64_t, std::string>;

  struct Options {
    Area bounds;
    /// No children are made that would be this small.
    std::int64_t minWidth = 0, minHeight = 0;
    std::size_t splitThreshold = 20;
  };

  struct QuadTreeNode {
    Area bounds;
    std::vector<QuadTreeNode> childNodes;
    std::unordered_map<Key, Area> objects;

    bool IsSplit() const { return !childNodes.empty(); }
    void Split(bool isSplitWidth, bool isSplitHeight);
  };

  struct Placement {
    QuadTreeNode* node;
    Area area;
  };
  using Placements = std::unordered_map<Key, Placement>;

  explicit QuadTree(const Options& options);
  QuadTree(const QuadTree&) = delete;
  QuadTree& operator=(const QuadTree&) = delete;

  /// Moves an object that is stored already. Null, and the object is gone, when it is out of
  /// bounds.
  const QuadTreeNode* AddObject(const Key& object, const Area& area);
  void RemoveObject(const Key& object);

  /// In no particular order.
  std::vector<Key> GetObjects(const Area& area) const;
  const Placements& GetObjects() const { return objects_; }
  std::size_t GetObjectCount() const { return objects_.size(); }

 private:
  QuadTreeNode& Place(QuadTreeNode& node, const Key& object, const Area& area);
  QuadTreeNode& Store(QuadTreeNode& node, const Key& object, const Area& area);

  const Options options_;
  QuadTreeNode root_;
  Placements objects_;
};

}  // namespace tovimar::ruz
