#pragma once

#include <optional>
#include <string>

#include "engine/core/Lifetime.h"
#include "host/blocks/BlockPos.h"

namespace tovimar::emap {

/// The settings of whoever draws a map, read at every drawing call. Each counts as off when unset.
struct ComVar {
  /// Drawing answers true and changes nothing.
  bool DrawAllMap = false;
  /// Water colours of the map source become still water.
  bool drawWater = false;
  /// "OSM" or "BAIDU"; another source has no water colours.
  std::string usingMap;
  /// Every block counts as map.
  bool fillAll = false;
  /// Only air counts as map.
  bool fillAirMode = false;
};

/// How `addBlock` treats the block that is there.
enum class MapUpdate {
  /// Draws over a colour block; a material map block stays.
  Plain,
  /// Draws only where air counts as map.
  Fill,
  /// Draws again where the block counts as map.
  Update,
};

/// The seven map block types and the operations that draw a map with them: `Use<MapBlock>()`.
class MapBlock {
 public:
  /// The colour block, whose data is the pixel's colour.
  static constexpr int ID = 2333;
  /// The highest; the material map blocks are the ids after ID.
  static constexpr int IDM = 2339;
  static constexpr int kStillWater = 2339;

  /// Installs the block types, for as long as `owner` lasts.
  void init(Lifetime& owner);
  void OnWorldLoad() {}
  void OnLeaveWorld() {}

  /// Draws one pixel: a colour, or with `isMaterial` a block id. Answers whether it drew in fill
  /// and update mode, and nothing in plain drawing.
  std::optional<bool> addBlock(int x, int y, int z, int color,
                               MapUpdate isUpdate = MapUpdate::Plain, bool isMaterial = false);
  /// Whether a block of that id is drawn over; an absent id is not.
  bool isMap(std::optional<int> fid, bool checkAir = false) const;
  void Delete(int x, int y, int z);
  struct Corner {
    double x = 0;
    double y = 0;
    double z = 0;
  };
  /// Clears the map blocks, or those of `blockID`, in the box between the corners, both included.
  void deleteArea(Corner po1, Corner po2, std::optional<int> blockID = std::nullopt);
  /// Runs "/" followed by the text.
  bool cmd(std::string_view str);

  ComVar comVar;
  /// Air counts as map in the plain test.
  bool airIsMap = false;

 private:
  void Place(host::BlockPos pos, int color, int currentId, bool isMaterial);
  bool IsWater(int color) const;
};

}  // namespace tovimar::emap
