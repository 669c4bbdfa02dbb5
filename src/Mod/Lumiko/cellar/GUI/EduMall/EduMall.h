#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"

namespace tovimar::lumiko {

/// The items-received page of the education client: `Use<EduMall>()`. A caller sets
/// `payPresents` and opens the page; a new list opens over whatever is shown.
class EduMall {
 public:
  static constexpr char kPresentPage[] = "Mod/Lumiko/cellar/GUI/EduMall/EduMallPresent.html";

  struct Present {
    std::int64_t index = 1;
    /// An image string.
    std::string icon_url;
    std::string name;
    /// How many, in writing.
    std::string num = "1";
  };

  void ShowpagePresent();
  void ClosePresent();
  const std::vector<Present>& GetPayPresents() const { return payPresents; }
  bool IsPresentOpen() const { return windowPresent && windowPresent->IsVisible(); }

  std::vector<Present> payPresents;

 private:
  std::optional<AdaptWindow> windowPresent;
};

}  // namespace tovimar::lumiko
