#pragma once

#include <optional>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The items-received page of the education client: `Use<EduMall>()`. A caller sets
/// `payPresents`, rows of {index, icon_url (an image string), name, num}, and opens the page; a
/// new list opens over whatever is shown.
class EduMall {
 public:
  static constexpr char kPresentPage[] = "Mod/Lumiko/cellar/GUI/EduMall/EduMallPresent.html";

  void ShowpagePresent();
  void ClosePresent();
  const Value& GetPayPresents() const { return payPresents; }
  bool IsPresentOpen() const { return windowPresent && windowPresent->IsVisible(); }

  Value payPresents;

 private:
  std::optional<AdaptWindow> windowPresent;
};

}  // namespace tovimar::lumiko
