/*
 * Lists the server lines that belong to the current course and moves the player from one to
 * another. Toggle sends the request for the worlds list and opens the page; pages reach the rest
 * through the record that Table builds, reading lines with GetBranchs and giving a chosen key back
 * to GoBranch, which turns it into a connect command. The worlds, the course and the current key
 * are read from shared state at each call. BranchLines and GoBranch both split a key at its
 * underscores and rely on the world id being the fourth non-empty piece.
 */
#include "Mod/Lumiko/Page/Branch/Modal.h"

#include <algorithm>
#include <array>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/Core/Client/NetClientHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ProcessGlobals.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "Mod/Lumiko/online/ServerLines.h"
#include "Mod/Lumiko/online/client/GeneralGameClient.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/Notices.h"

namespace tovimar::lumiko::branch {
namespace {

constexpr char kTag[] = "Modal";
// Starting at 10 keeps the counter in a title two digits wide for the first 90 lines.
constexpr std::int64_t kFirstTitle = 10;

bool IsRoomWorld() {
  return ruz::GeneralGameClient::GetOptions()["worldType"].TextOr() == "AutoRoom";
}

std::string Digits(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

// The empty check is needed because all_of holds for an empty range. A sign fails too, so "-5" is
// no whole number here.
bool IsWholeNumber(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The parameter is an unsigned char on purpose: where char is signed, the bytes of a Chinese name
// would be negative, count as <= ' ' and get every such key refused.
bool HasBlank(std::string_view text) {
  return std::ranges::any_of(text, [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

/// The argument after a script's `self`, for calls with ":" and with ".".
const Value& Given(Args arguments) {
  // With "." the key itself comes first and is text; with ":" the table comes first, so the second
  // argument is taken. A lone argument is used whatever its type.
  return arguments.size() > 1 && !arguments[0].IsString() ? arguments[1] : arguments[0];
}

}  // namespace

bool isEmpty(const Value& val) {
  if (val.IsNil()) return true;
  if (val.IsString()) return val.TextOr().empty() || val.TextOr() == "nil";
  if (val.IsNumber()) return val.ToNumber() == 0.0;
  return false;
}

// Without a project id the result is empty. Titles are numbered in the order of `worlds`, before
// the sort, so in the sorted result their counters can be out of sequence.
std::vector<Line> BranchLines(const Value& worlds, std::optional<std::int64_t> projectId,
                              const std::optional<std::string>& currentKey) {
  std::vector<Line> lines;
  if (!projectId) return lines;
  std::int64_t counter = kFirstTitle;
  std::vector<double> players;
  for (const Value& tuple : worlds.Items()) {
    const std::string* text = tuple.At(2).AsString();
    const std::string_view key = text ? std::string_view(*text) : std::string_view();
    // The pieces of the key that matter, without copying them: text::Words' rule, dropping empties.
    std::array<std::string_view, 6> pieces{};
    // The key "a_b_T12_345_name_7" fills all six pieces; anything after the sixth is ignored. An
    // empty piece takes no slot, so those behind it move up.
    std::size_t count = 0;
    for (std::size_t start = 0; start <= key.size() && count < pieces.size();) {
      const std::size_t end = std::min(key.find('_', start), key.size());
      if (end > start) pieces[count++] = key.substr(start, end - start);
      start = end + 1;
    }
    const auto worldId = text::ParseInteger(pieces[3]);
    if (!worldId || *worldId != *projectId) continue;
    std::string thread = Digits(pieces[2]);
    if (thread.empty()) thread = "0";
    const Value& name = tuple.At(6);
    const std::string namePart = isEmpty(name) ? "0" : name.ToText().value_or("0");
    const std::string_view copy =
        pieces[5].empty() || pieces[5] == "nil" ? std::string_view("0") : pieces[5];
    // For that key, as the first line kept and with an empty world name, the title is "10" + "12"
    // + "0" + "7", that is "101207".
    Line line{.clientCount = tuple.At(0),
              .maxClientCount = tuple.At(1),
              .worldKey = tuple.At(2),
              .serverId = tuple.At(3),
              .threadName = tuple.At(4),
              .worldId = tuple.At(5),
              .worldName = name,
              .title = fmt::format("{}{}{}{}", counter++, thread, namePart, copy)};
    const double online = tuple.At(0).ToNumber().value_or(0);
    const double limit = tuple.At(1).ToNumber().value_or(0);
    // With a limit of 50, 40 players give 1, 25 give 2 and 24 give 3. A missing limit counts as 0,
    // so even an empty line then gets 1.
    line.status = online >= limit * 0.8 ? 1 : online >= limit * 0.5 ? 2 : 3;
    line.isCurrent = currentKey && key == *currentKey;
    lines.push_back(std::move(line));
    players.push_back(online);
  }
  // Sorted through an index, so that each count is read once.
  std::vector<std::size_t> order(lines.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stable, so lines with equal counts stay in the order of `worlds`.
  std::ranges::stable_sort(order, std::ranges::greater{},
                           [&](std::size_t i) { return players[i]; });
  std::vector<Line> sorted;
  sorted.reserve(lines.size());
  for (const std::size_t i : order) sorted.push_back(std::move(lines[i]));
  return sorted;
}

// Both registrations capture `this`, so this object must outlive what `owner` keeps.
void Modal::StaticInit(Lifetime& owner) {
  log::Info(kTag, "Modal:StaticInit");
  owner.Keep(ruz::ui::ShareGlobal(kGlobalPath, [this] { return Table(); }));
  owner.Keep(Use<host::Filters>().AddFilter("Mod.Lumiko.HUD.ClickChangeBranch", [this] {
    Toggle();
    return true;
  }));
}

void Modal::Toggle() {
  if (IsRoomWorld()) {
    return host::GameLogic::AddBBS(
        {.text = "该世界无法切换分线", .duration = 3s, .color = host::kNoticeRed});
  }
  // The page opens without waiting for the answer, so until that comes GetBranchs works from the
  // previous list, or gives nothing.
  host::GameLogic::RunCommand("/brindlemoor worlds");
  // Drawn at the scale of the client's other pages, over a shade of the whole screen. Esc leaves
  // it as 关闭 does, instead of opening the menu behind it.
  ruz::ui::Page::Show(Record{}, {.url = std::string(kPage),
                                 .alignment = "_ct",
                                 .draggable = false,
                                 .enableEscKey = true,
                                 .scaling = DesignScale});
}

// Nothing means that there is no list to read; an empty vector means that the list has no line for
// this course, or that the course has no project id.
std::optional<std::vector<Line>> Modal::GetBranchs() const {
  if (IsRoomWorld()) return std::nullopt;
  const Value& worlds = Use<online::ServerLines>().worlds;
  if (worlds.IsNil()) return std::nullopt;
  const Value& course = Use<SystemLumiko>().Coursewares;
  const auto project = course["wevora_project_id"].ToNumber();
  return BranchLines(
      worlds,
      project ? std::optional<std::int64_t>(static_cast<std::int64_t>(*project)) : std::nullopt,
      GetCurrentWorldKey());
}

bool Modal::IsLinked() const {
  const ruz::NetClientHandler* handler = online::GeneralGameClient::Get().GetWorldNetHandler();
  // A handler that has lost its server keeps trying, without a connection meanwhile.
  const auto* connection = handler ? handler->GetConnection().get() : nullptr;
  return connection && !connection->IsConnectionClosed();
}

std::string Modal::GetCurrentName() const {
  return Use<SystemLumiko>().Coursewares["name"].ToText().value_or("");
}

std::optional<std::string> Modal::GetCurrentWorldKey() const {
  return ruz::GeneralGameClient::GetOptions()["worldKey"].ToText();
}

// True means only that the command was issued, not that the connection succeeded. An empty key is
// turned down silently, a malformed one with a warning in the log.
bool Modal::GoBranch(const Value& worldKey) {
  const std::string key = worldKey.ToText().value_or("");
  if (key.empty()) return false;
  const std::vector<std::string> pieces = text::Words(key, "_");
  const std::string worldId = pieces.size() >= 4 ? pieces[3] : "";
  const std::string worldName = pieces.size() >= 5 ? pieces[4] : "";
  // The key holds a name that any player chose: a blank would add options to the command.
  const auto id = IsWholeNumber(worldId) ? text::ParseInteger(worldId) : std::nullopt;
  if (HasBlank(key) || !id || key.starts_with('-')) {
    log::Warn(kTag, "no line of the key {}", key);
    return false;
  }
  const bool sync = worldId == "1" || worldId == "50001";
  // The key above gives "/connectLumiko -worldKey=a_b_T12_345_name_7 345 name". The id is printed
  // from its parsed number, so "007" goes out as 7.
  const std::string command = fmt::format("/connectLumiko {}-worldKey={} {} {}",
                                          sync ? "-isSyncCmd " : "", key, *id, worldName);
  log::Info(kTag, "{}", command);
  host::GameLogic::RunCommand(command);
  return true;
}

Value Modal::Table() {
  return Record{{"GetBranchs", MakeFunction([this] {
                   const auto lines = GetBranchs();
                   // No list reaches the script as nil, which keeps it distinct from an empty
                   // list.
                   if (!lines) return Value();
                   return ToValue(*lines);
                 })},
                {"GetCurrentName", MakeFunction([this] { return Value(GetCurrentName()); })},
                {"IsLinked", MakeFunction([this] { return Value(IsLinked()); })},
                {"GetCurrentWorldKey", MakeFunction([this] {
                   const auto key = GetCurrentWorldKey();
                   return key ? Value(*key) : Value();
                 })},
                {"GoBranch", MakeFunction([this](Args arguments) {
                   // A refusal is nil for the script, not false.
                   return GoBranch(Given(arguments)) ? Value(true) : Value();
                 })},
                {"Toggle", MakeFunction([this] { Toggle(); })}};
}

}  // namespace tovimar::lumiko::branch
