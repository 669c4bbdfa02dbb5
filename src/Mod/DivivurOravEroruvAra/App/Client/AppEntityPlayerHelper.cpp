/*
 * Decides when the display over a head is redrawn and what its two rows say. SetPlayerInfo hands
 * the record to the player through store_, and SetHeadOnDisplay then reads it back from there, so
 * storing has to come first.
 */
#include "Mod/DivivurOravEroruvAra/App/Client/AppEntityPlayerHelper.h"

#include "engine/core/Text.h"
#include "engine/data/Utf8.h"
#include "engine/data/Xml.h"
#include "engine/gui/Font.h"
#include "host/online/BadWordFilter.h"

namespace tovimar::ruz {
namespace {

constexpr gui::Color kOtherPlayerColor = gui::Color::Rgb(0x0cff05);

std::string ShortenName(const std::string& name) {
  constexpr double kWidest = 112;
  constexpr std::size_t kKeptCharacters = 8;
  if (gui::FitText(name, {}, kWidest).size() == name.size()) return name;
  // Counts characters, not bytes, so no character is cut in half: "ConstructionMaster", if too
  // wide, becomes "Construc...".
  return std::string(utf8::Sub(name, 0, kKeptCharacters)) + "...";
}

/// The tag is a peer's markup, so only its words are shown.
std::string BadgeText(const Value& usertag) {
  const auto markup = xml::Parse(usertag.TextOr());
  if (!markup) return {};
  std::string words;
  for (const xml::Node& badge : markup->children) {
    // The space keeps the words of neighbouring badges apart; the last one is trimmed off below.
    if (badge.name != "script" && badge.name != "style") words += badge.InnerText() + ' ';
  }
  return std::string(text::Trim(words));
}

}  // namespace

void AppEntityPlayerHelper::SetPlayerInfo(Record playerInfo) const {
  // The account's name replaces the record's own before the comparison, so that the name compared
  // is the one stored.
  if (Value account = UserInfo::Read(playerInfo["userinfo"])["username"]; !account.IsNil()) {
    playerInfo.Set("username", std::move(account));
  }
  // Has to be evaluated before store_ runs, since afterwards the old values are gone and nothing
  // would differ. A record without both fields is stored but causes no redraw.
  const auto differs = [&](const char* name) { return playerInfo[name] != GetPlayerInfo()[name]; };
  const bool redraw = playerInfo.Contains("state") && playerInfo.Contains("username") &&
                      (differs("state") || differs("username"));
  store_(playerInfo);
  if (redraw) SetHeadOnDisplay();
}

void AppEntityPlayerHelper::SetHeadOnDisplay() const {
  const Record user = GetUserInfo();
  const Value name = user.Contains("nickname") ? user["nickname"] : GetPlayerInfo()["username"];
  const bool online = holder_.IsOnline();
  const gui::Color color = isMainPlayer_ ? gui::kWhite : kOtherPlayerColor;

  // The word filter gets the whole name, before shortening could cut a word it looks for. A name
  // that is no string leaves the row's text empty.
  std::vector<host::HeadOnLine> lines{
      {.text = name.IsString() ? ShortenName(Use<host::BadWordFilter>().FilterString(name.TextOr()))
                               : "",
       .color = color,
       .badge = online ? BadgeText(user["usertag"]) : "",
       .shadow = !online}};
  // The second row stays, empty, without a school, so that every display has one height.
  const std::string school = user["school"].TextOr();
  lines.push_back(
      {.text = school.empty() ? "" : '<' + school + '>', .color = color, .fontSize = 12});
  entity_.SetHeadOnDisplay(std::move(lines));
}

}  // namespace tovimar::ruz
