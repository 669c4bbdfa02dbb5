#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/cellar/GUI/PersonalData/ModelPreview.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"
#include "host/ui/Page.h"

namespace tovimar::host {
class EntityPlayer;
}

namespace tovimar::lumiko {

/// The older avatar chooser: a fixed set of paper figures for the user's gender, of which a
/// visitor may wear the first and a user without a bound parent WeChat the first four:
/// `Use<SkinPageV1>()`. A refused choice is worn by itself once the account allows it.
class SkinPageV1 {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/Profile/SkinPageV1.html";
  static constexpr char kWindowName[] = "SkinPageV1.ShowPage";

  struct Entry {
    std::string filename;
    std::string name;
    std::string displayname;
    bool disabled = false;
  };

  SkinPageV1();

  /// `onClose` gets the model file that OK applied, nil for none, when the window closes.
  void ShowPage(std::function<void(const Value& result)> onClose = {});
  void OnInit();
  /// The user's list with the limits of the account as it is now.
  const std::vector<Entry>& GetAllFiles();
  void GetLimitFiles();
  /// False only for a disabled entry of the user's list.
  bool CheckAvailable(std::string_view filename);
  static std::shared_ptr<host::EntityPlayer> GetEntity();
  void SetText(const Value& filename);
  void UpdateModel(const std::string& name);
  /// Looks for the polygon count from the `tryCount`-th time on.
  void RefreshAnims(const std::string& filepath, int tryCount);
  void VisitorLimit();
  void StartTimer();
  void OnOK(bool notip = false);
  /// When the worn figure is no longer allowed (a parent binding has gone), the first is worn,
  /// without a notice.
  void FallBackToAvailable();

  /// The name shown for a model file of either list; the file's own name otherwise.
  static std::string DisplayName(std::string_view file);
  bool IsOpen() const;

  std::vector<Entry> male;
  std::vector<Entry> female;
  std::string cur_filename;
  Value index;
  Value result;
  Value isVisitor;
  Value user_wechat_id;
  Timer timer;

 private:
  void Tick();
  void Fill();
  /// The name under the preview: a skin worn from the skins page is named as its record has it.
  std::string WornName(std::string_view file) const;

  std::weak_ptr<host::Page> page_;
  ModelPreview preview_{"AssetPreview"};
};

}  // namespace tovimar::lumiko
