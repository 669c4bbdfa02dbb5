#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The user's props: three requests that wait for the service and give its message as it is
/// (nothing when no answer came), and the page of a list of props: `Use<PropsInfo>()`, also
/// "Mod.Lumiko.PropsInfo" for page files.
class PropsInfo {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/Props/PropsInfo.html";

  std::optional<std::string> GetProp(const Value& prop_id, const Value& prop_num);
  std::optional<std::string> UseProp(const Value& user_prop_id, const Value& user_num);
  std::optional<std::string> DropProp(const Value& user_prop_id, const Value& drop_num);
  /// Keeps `props` for the page and opens another props page; only the page closes it.
  void ShowPage(const Value& props, const Value& bShow = {});

  /// The operations under "Mod.Lumiko.PropsInfo", and the HUD's backpack button, for as long as
  /// `owner` lives.
  static void Register(Lifetime& owner);
  /// Fetches the backpack and shows it.
  void ShowBackpack();

  Value props;

 private:
  /// Whether a backpack asked for has not been answered yet.
  bool backpackAsked_ = false;
};

}  // namespace tovimar::lumiko
