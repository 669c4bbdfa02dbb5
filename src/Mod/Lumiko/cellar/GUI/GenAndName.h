#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"

namespace tovimar::lumiko {

/// Role creation at the first sign-in: a gender and a nickname, perhaps one the service offers:
/// `Use<GenAndName>()`. A visitor gets a page of its own.
class GenAndName {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/GenAndName.html";
  static constexpr char kVisitorPage[] = "Mod/Lumiko/cellar/GUI/GenAndNameQuickLogin.html";
  enum Gender : std::int64_t { kBoy = 1, kGirl = 2 };

  /// Answers the hooks' operations, for as long as `owner` lives.
  static void Init(Lifetime& owner);

  void Init();
  void OneTimeInit() { is_inited = true; }
  static bool CheckNickName();
  static bool IsVisitor();
  /// A nickname that the service made up; none on any status but 200.
  static std::optional<std::string> getRequest(std::int64_t gender);
  /// Blocks until the service answers. Only a user record in the answer changes the user.
  static api::Response CreateRole(const std::string& name, std::int64_t gen);
  void ShowPage();

  bool isVisitor = false;
  std::optional<std::string> randomName;
  std::int64_t gen = kBoy;
  bool is_inited = false;

 private:
  void Create();
  /// Makes the record the user's role, under that name and gender.
  static void TakeRole(const Value& user, const std::string& name, std::int64_t gen);
  /// Whether the service holds a role for the user already, which is then taken; none when the
  /// profile did not come.
  std::optional<bool> TookRoleUnheard();
  void Enter();

  /// The last role sent got no answer: the service may have made it.
  bool unheard_ = false;
  AdaptWindow page_;
};

}  // namespace tovimar::lumiko
