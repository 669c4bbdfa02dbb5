#pragma once

#include <span>
#include <string>

namespace tovimar::host {

namespace bag_no {
inline constexpr int kShowGoods = 1001;
inline constexpr int kHonors = 1006;
inline constexpr int kModels = 1007;
}  // namespace bag_no

struct Bag {
  int id = 0;
  int bagNo = 0;
};

/// A kind of item that a user of the platform can hold.
struct ItemTemplate {
  struct Extra {
    /// Of a certificate.
    std::string picture;
    /// Where a model is to be had.
    std::string modelFrom;
    int modelOrder = 0;
    std::string skin;
    /// Everybody may wear the model, without holding it.
    bool free = false;
  };

  int id = 0;
  int gsId = 0;
  int bagId = 0;
  std::string name;
  std::string desc;
  std::string modelUrl;
  /// Empty or "0" for none.
  std::string icon;
  Extra extra;
};

/// The catalogue, which is built in.
namespace GlobalStore {

std::span<const Bag> Bags();
std::span<const ItemTemplate> Templates();

}  // namespace GlobalStore

}  // namespace tovimar::host
