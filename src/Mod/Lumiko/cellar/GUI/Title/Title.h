#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

// The user's titles: the list that the title page shows, the worn one, and the plate that the
// head display draws it on.
namespace tovimar::lumiko::Title {

inline constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/PersonalData/title.html";

/// `title_name` of the signed-in user's current title, or nil.
Value GetCurTitleName();
/// Sets `title.title_name` of the user record, making `title` when the service sent none; nil
/// removes the name.
void WriteUserTitle(const Value& name);
/// Offers the player's user information with that `title_name` on "ruz", which every player's
/// head display follows; nil wears none.
void PublishTitle(const Value& name);
/// The image strings of the head display's title plate and membership badge.
std::string GetTitleBG();
std::string GetVipBG();

/// What the title page shows: the entry of id 0, "不展示称号", then the last list answer's records.
const List& table();
/// Fetches the user's titles into `table`, then refreshes the title page.
void GetTtilesTitle();
/// The title that `records`, the service's list, marks current becomes the worn one everywhere,
/// when it is not already.
void TakeWornTitle(const Value& records);
/// For a wear whose answer did not come, which the service may have taken: once the service
/// answers again (or every 10 s), the titles are asked for and the one they mark current is worn.
void CatchUpWhenBack();
/// Wears the title `id`; 0 wears none. The user record, the player's user information and the
/// title page follow only when the service takes it.
void ChangeTitle(std::int64_t id);

/// The title page, full screen; it fetches the list as it opens.
void ShowPage();
void ClosePage();
/// Forgets the list, as at a sign-out: the next user's page shows none of this one's titles while
/// hers are on their way.
void Clear();
/// The page's window while it is open.
std::optional<AdaptWindow> Window();
/// The title page's operations by name, for as long as `owner` lives.
void Register(Lifetime& owner);

}  // namespace tovimar::lumiko::Title
