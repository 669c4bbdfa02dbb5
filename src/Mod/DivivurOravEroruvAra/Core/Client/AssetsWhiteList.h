#pragma once

#include <set>
#include <string>
#include <string_view>

namespace tovimar::ruz {

/// The avatar models that players may show: `Use<AssetsWhiteList>()`.
class AssetsWhiteList {
 public:
  using Assets = std::set<std::string, std::less<>>;

  AssetsWhiteList();

  bool IsInWhiteList(std::string_view filename) const { return assets_.contains(filename); }
  /// The default when the list is empty.
  std::string GetRandomFilename() const;
  /// What is shown in place of any other model, whether or not it is on the list itself.
  static std::string GetDefaultFilename();
  const Assets& GetAllAssets() const { return assets_; }
  void AddAsset(std::string filename) { assets_.insert(std::move(filename)); }
  void RemoveAsset(const std::string& filename) { assets_.erase(filename); }

 private:
  Assets assets_;
};

}  // namespace tovimar::ruz
