#pragma once

#include <string>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"

namespace tovimar::lumiko {

/// The in-world menu that takes the place of the host's on ESC: `Use<LumikoEscFramePage>()`.
/// Each entry closes the menu through ShowPage before it acts, so the next ESC opens it again.
class LumikoEscFramePage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/Areas/EscFramePage.html";
  static constexpr char kHelpPage[] = "Mod/Lumiko/cellar/Areas/Help.html";

  struct Button {
    std::string text;
    std::string name;
    bool bShow = true;
  };

  LumikoEscFramePage();
  static void Init(Lifetime& owner);

  /// Opens the menu, or closes it when it is open.
  void ShowPage(bool bShow = true);
  /// Sprite `index` of the common1 atlas (type 1) or the escFrame atlas (type 2); "" for another
  /// type. The settings pages draw their icons with it too.
  static std::string GetIcon(int type, std::string_view index);

  std::vector<Button> btns;
  AdaptWindow window;

 private:
  void Choose(const std::string& name);
  /// What an entry leads to.
  static void Open(const std::string& name);
};

}  // namespace tovimar::lumiko
