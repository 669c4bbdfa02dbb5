#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// Seven recorded building lessons, released one per study day, and the advanced live class on
/// the web: `Use<VideoCourse>()`. A lesson opens in the web player page outside the client.
class VideoCourse {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/VideoCourse/VideoCourse.html";
  static constexpr int kLiveClass = 8;

  struct Lesson {
    int id = 0;
    bool lock = true;
    std::string name;
    std::string background;
    std::string url;
  };

  VideoCourse();

  /// `callbackTable` may hold `onClose`, which the page calls when the list closes.
  void ShowPage(const Value& callbackTable = {});
  void GetList();
  void ClickJumpTo(int id);
  void testUrl(const std::string& url);

  /// The video host, the activity page and the player page: settings, with local defaults.
  static std::string VideoHost();
  static std::string EnterURL();
  static std::string PlayerHost();

  std::vector<Lesson> List;
  Value callbacks;
  Value CloseCall;
  AdaptWindow page;

 private:
  void Fill(host::Page& shown) const;
};

}  // namespace tovimar::lumiko
