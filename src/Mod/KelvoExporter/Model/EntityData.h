#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

// What the exporter takes from the saved entities of bones, signs and movie blocks. Times are in
// milliseconds.

namespace tovimar::kelvo {

/// An empty name is a name too: the bone is then not given one.
std::optional<std::string> ReadBoneName(const Value& entity);

/// The number in a title that ends like "4 walk".
std::optional<int> GetSignAnimId(const Value& entity);

/// The keys of one channel of a bone, named like "arm_rot".
struct BoneVariable {
  struct Key {
    double time = 0;
    std::vector<double> value;
  };

  std::string name;
  std::vector<Key> keys;
};

struct Actor {
  std::string assetFile;
  /// Entry i of each list belongs to one animation; the later two may be shorter.
  std::vector<double> animIds;
  std::vector<double> animTimes;
  std::vector<double> speeds;
  std::optional<std::vector<BoneVariable>> bones;
};

struct MovieClip {
  double movieLength = 0;
  /// Only those that have a model file.
  std::vector<Actor> actors;
};

MovieClip ReadMovieClip(const Value& entity);

}  // namespace tovimar::kelvo
