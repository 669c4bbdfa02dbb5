#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Text.h"
#include "engine/gui/Geometry.h"
#include "engine/gui/Image.h"

namespace tovimar::gui {

/// A picture as pages name it: "path", "path#left top width height" (or with ";" for "#"), either
/// of them followed by ":left top right bottom" for nine-slice margins.
struct ImageString {
  /// The border strips, in texture pixels, that are not stretched.
  struct Margins {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool operator==(const Margins&) const = default;
  };

  std::string path;
  /// Absent for the whole texture.
  std::optional<Rect> source;
  std::optional<Margins> margins;

  static ImageString Parse(std::string_view text);
  /// The text that Parse reads back, with "#" and whole numbers where they are whole.
  std::string ToString() const;
};

/// The pictures that the current state draws, by path: `Use<Textures>()`.
class Textures {
 public:
  /// Null when there is no such picture. A relative path is a resource path (fs::FindResource): the
  /// data folder's file comes before the asset's. The answer is remembered, a missing picture's
  /// too.
  std::shared_ptr<const Image> Find(std::string_view path);
  /// Gives a name to a picture made in memory, such as a render target or a download.
  void Put(std::string_view path, Image image);
  /// The next Find reads the file anew.
  void Forget(std::string_view path);

  /// The paths of the pictures in memory.
  std::vector<std::string> Names() const;
  bool IsLoaded(std::string_view path) const;
  /// Whether something besides this cache holds the picture, as a drawing under way does.
  bool IsInUse(std::string_view path) const;

 private:
  StringMap<std::shared_ptr<const Image>> images_;
};

}  // namespace tovimar::gui
