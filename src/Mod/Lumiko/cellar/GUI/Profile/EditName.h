#pragma once

#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The nickname dialog: the first naming is free, each later one costs coins, and a new name
/// reaches every place that shows it: `Use<EditNamePage>()`. The name it compares with and the
/// gender it sends are the signed-in user's.
class EditNamePage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/Profile/EditName.html";
  static constexpr char kBackdrop[] = "Mod/Lumiko/cellar/GUI/Profile/EditNameEmptyPage.html";
  static constexpr std::size_t kMaxCharacters = 7;

  /// Asks the service whether this naming is paid, then opens the dialog over its backdrop
  /// unless they are open.
  void ShowPage();
  /// Closes both windows and puts the edit boxes' placeholder colour back.
  void OnCancelBtnClicked();
  /// Checks the name, asks for confirmation and sends it.
  void ChangeNickname(const Value& new_nickname);
  /// Gives every place that shows the signed-in user's name the new one.
  void UpdateUserName(const std::string& new_nickname);
  static std::string GetIconPath(const Value& type, std::string_view index);

  bool isRename = false;
  /// Whether `isRename` came from the service: a rename is offered only at a price it knows.
  bool renameKnown = false;
  std::optional<AdaptWindow> BG;
  std::optional<AdaptWindow> ui;
  std::string ErrorContent;
  bool CallingServer = false;

 private:
  void Send(const std::string& name);
  void OnAnswer(const std::string& name, int status, const Value& body);
  /// The service has taken the name: `body` is its answer, nil when it came otherwise.
  void Renamed(const std::string& name, const Value& body);
  /// Whether the service has this name already, after a rename to it whose answer was lost.
  bool AlreadyNamed(const std::string& name);
  void RefreshDialog();

  /// Once the dialog is closed and the service answers, takes the name of a rename whose answer
  /// did not come if the service has it.
  void AskNameWhenBack();

  /// The name of a rename whose answer did not come: the service may have made it, and paid.
  std::optional<std::string> unconfirmed_;
  api::WhenServiceBack nameBack_;
};

/// The share message that the share-message page shows: `Use<myWord>()`, also "Mod.Lumiko.myWord".
struct myWord {
  std::string jiyu;
};

/// A small page of a share message; nothing in the client opens it: `Use<EditSharePage>()`.
class EditSharePage {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/Profile/EditShare.html";

  /// The fixed text of `myWord::jiyu`.
  static std::string GetWord() { return "小鸟伏特加整这高"; }
  void ShowPage(const Value& bShow = {});
  void OnInit();
  void OneTimeInit() { is_inited = true; }
  void OnClickBlock(const Value& /*block_id*/) {}

  bool is_inited = false;
};

}  // namespace tovimar::lumiko
