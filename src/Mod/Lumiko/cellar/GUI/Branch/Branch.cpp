/*
 * Serves two line pages and the style table they share. The chooser joins two answers that arrive
 * separately: the server list, fetched over the API, and the worlds list, asked for by a command
 * and polled for by a timer. Once both are settled, the copies of the current world are sorted,
 * numbered per server and written to the page as rows. A press on a row comes back as the row's
 * name, from which line and server are read again, and the switch then goes by that copy's world
 * key. An absent line table means still waiting, while an empty one means that no copies were
 * found.
 */
#include "Mod/Lumiko/cellar/GUI/Branch/Branch.h"

#include <algorithm>
#include <array>

#include "Mod/DivivurOravEroruvAra/Core/Client/GeneralGameClient.h"
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ProcessGlobals.h"
#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/Page/Branch/Modal.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/online/ServerLines.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/gui/Screen.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"
#include "host/core/Notices.h"

namespace tovimar::lumiko::branch {
namespace {

constexpr char kTag[] = "ChooseBranch";
/// That course runs on a server group of its own.
constexpr std::int64_t kOwnClusterProject = 25161;
// Limit handed to ShortTitle for the world name in the page header.
constexpr std::size_t kHeaderLength = 9;
// Period at which an open chooser looks for the answers it waits for.
constexpr auto kWaitStep = 500ms;

struct Property {
  const char* name;
  std::string value;
};

// Only the properties reach a page; desc just labels the row for readers of the table.
struct StyleRow {
  const char* desc;
  std::vector<Property> properties;
};

std::string Background(const char* area, const char* sprite) {
  return fmt::format("url({})", atlas::GetIconUrl(area, sprite));
}

std::vector<Property> Box(const char* position, int left, int top, int width, int height) {
  return {{"position", position},
          {"left", std::to_string(left)},
          {"top", std::to_string(top)},
          {"width", std::to_string(width)},
          {"height", std::to_string(height)}};
}

// The background is appended after the box, so the properties keep a fixed order in the style
// text.
StyleRow Sprite(const char* desc, const char* position, int left, int top, int width, int height,
                const char* sprite, const char* area = "branch") {
  StyleRow row{desc, Box(position, left, top, width, height)};
  row.properties.push_back({"background", Background(area, sprite)});
  return row;
}

StyleRow Text(const char* desc, const char* position, int left, int top, int width, int height,
              const char* color, const char* size) {
  StyleRow row{desc, Box(position, left, top, width, height)};
  row.properties.push_back({"color", color});
  row.properties.push_back({"font-family", "zkklt"});
  row.properties.push_back({"font-size", size});
  return row;
}

/// Rows 1 to 26 of the older line pages.
const std::vector<StyleRow>& HTMLStyles() {
  // Built once, on the first call. A row's number is its position here plus one, and other code
  // uses those numbers directly: LoadRow returns 14, 17 and 18, and FillPage asks for 12 and 13.
  // Inserting or moving a row therefore means changing those places too; new rows fit at the end,
  // with the loop in FillPage extended.
  static const std::vector<StyleRow> kRows = [] {
    constexpr char kLegend[] = "#9e6c5e";
    constexpr char kBody[] = "#813010";
    std::vector<StyleRow> rows{
        Sprite("page background", "absolute", 624, 18, 699, 1000, "branch_boot_01.png"),
        Sprite("close button", "absolute", 1240, 40, 64, 64, "comm_btn_close.png", "common1"),
        Sprite("switch-line button", "absolute", 820, 900, 300, 90, "common_btn_green01.png",
               "common1"),
        Sprite("legend full", "absolute", 700, 196, 52, 52, "branch_icon_r.png"),
        Text("legend full word", "absolute", 762, 196, 110, 52, kLegend, "40px"),
        Sprite("legend busy", "absolute", 890, 196, 52, 52, "branch_icon_y.png"),
        Text("legend busy word", "absolute", 952, 196, 110, 52, kLegend, "40px"),
        Sprite("legend smooth", "absolute", 1080, 196, 52, 52, "branch_icon_g.png"),
        Text("legend smooth word", "absolute", 1142, 196, 110, 52, kLegend, "40px"),
        Text("title", "absolute", 774, 50, 400, 80, kLegend, "65px"),
        StyleRow{"scroll area", Box("relative", 60, 256, 565, 670)},
        Sprite("row", "relative", 0, 0, 565, 110, "branch_boot_g.png"),
        Sprite("row selected", "relative", 0, 0, 565, 110, "branch_boot_w.png"),
        Sprite("smooth tag", "relative", 24, 30, 52, 52, "branch_icon_g.png"),
        Text("row text", "relative", 139, 36, 350, 60, kBody, "48"),
        Sprite("switch caption", "absolute", 850, 915, 240, 60, "branch_icon_g_mat.png"),
        Sprite("busy tag", "relative", 24, 30, 52, 52, "branch_icon_y.png"),
        Sprite("full tag", "relative", 24, 30, 52, 52, "branch_icon_r.png"),
        Sprite("server tag", "relative", 0, 0, 565, 80, "branch_boot_f.png"),
        Text("server tag text", "relative", 40, 14, 480, 52, kBody, "40px"),
        StyleRow{"scroll item", Box("relative", 0, 0, 565, 120)},
        Sprite("current hint", "absolute", 700, 250, 134, 57, "branch_currentline.png"),
        Sprite("current marker", "relative", 440, 5, 100, 64, "branch_currentline_fireballoon.png"),
        Sprite("second marker", "relative", 480, 30, 80, 64, "branch_arrow_pen.png"),
        Text("waiting", "absolute", 700, 500, 560, 60, kBody, "40px"),
        Text("current world", "absolute", 680, 134, 580, 50, kBody, "40px")};
    // Index 25 is row 26, "current world", the one row that needs a property beyond those Text
    // gives.
    rows[25].properties.push_back({"text-align", "right"});
    return rows;
  }();
  return kRows;
}

/// The runs of decimal digits of a text, in order.
std::vector<std::string> DigitRuns(std::string_view text) {
  std::vector<std::string> runs;
  std::string run;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      run += c;
    } else if (!run.empty()) {
      // The exchange stores the finished run and empties it for the next one, so "branch_3_12"
      // yields "3" and "12".
      runs.push_back(std::exchange(run, {}));
    }
  }
  // A run that reaches the end of the text has no following character to close it, so it is added
  // here.
  if (!run.empty()) runs.push_back(run);
  return runs;
}

// Gives 0 both for a run that is not there and for one that does not parse, so callers that must
// tell these from a real 0 check the size first.
std::int64_t NumberOf(const std::vector<std::string>& runs, std::size_t index) {
  return index < runs.size() ? text::ParseInteger(runs[index]).value_or(0) : 0;
}

// Reads the first run only: "t2x7" gives 2, and a text without digits gives 0.
std::int64_t NumberIn(std::string_view text) {
  const std::vector<std::string> runs = DigitRuns(text);
  return NumberOf(runs, 0);
}

/// The style row of a line's state tag: smooth, busy or full; a limit of 0 counts as full.
int LoadRow(const BranchState& state) {
  // Also keeps the division below from dividing by zero.
  if (state.maxPlayerNum <= 0) return 18;
  // The cast makes this a fractional division. With a limit of 40, 9 players give 0.225 and row
  // 14, 10 give exactly 0.25 and row 17, and 30 give 0.75 and row 18.
  const double share = static_cast<double>(state.playerNum) / state.maxPlayerNum;
  if (share < 0.25) return 14;
  return share < 0.75 ? 17 : 18;
}

/// The colour of that tag, as the legend draws it.
const char* LoadColour(const BranchState& state) {
  // Switching on the row number keeps the colour and the tag on the same thresholds.
  switch (LoadRow(state)) {
    case 14:
      return "#2fb344";
    case 17:
      return "#f5a524";
    default:
      return "#e5484d";
  }
}

/// The order of the copies on one server: by thread, name and copy number.
struct CopyOrder {
  // The defaulted comparison goes through the members in the order they are declared, so
  // reordering them changes how lines are sorted and hence numbered.
  std::int64_t thread = 0;
  std::string name;
  std::int64_t copy = 0;
  auto operator<=>(const CopyOrder&) const = default;
};

}  // namespace

std::string GetHTMLStyle(int index) {
  const auto& rows = HTMLStyles();
  // Must come before the lookup, since index - 1 is cast to an unsigned type and 0 would become a
  // huge position.
  if (index < 1 || index > static_cast<int>(rows.size())) return "";
  std::string style;
  for (const Property& property : rows[static_cast<std::size_t>(index - 1)].properties) {
    // Each property ends in "; ", so the text can be followed directly by more declarations.
    style += fmt::format("{}: {}; ", property.name, property.value);
  }
  return style;
}

// The older line page.

void Branch::StaticInit(Lifetime& owner) {
  log::Info("Branch", "Branch:StaticInit");
  worlds = List(9, Value(Record{}));
  // The callback captures this, so the object has to outlive the registration that owner keeps.
  owner.Keep(ruz::ui::ShareGlobal(kGlobalPath, [this] { return Table(); }));
}

// Reads the list stored in ServerLines, not the worlds member of this class, which Table() offers
// separately.
Value Branch::GetWorlds() const {
  const Value& stored = Use<online::ServerLines>().worlds;
  return stored.IsNil() ? Value(List{}) : stored;
}

void Branch::Toggle() {
  // The page is drawn at the design scale, so that its lengths hold on every screen, its card
  // over a shade of the whole screen, as the newer chooser's. Esc leaves it as its close button
  // does.
  ruz::ui::Page::Show(Record{}, {.url = std::string(kPage),
                                 .alignment = "_ct",
                                 .draggable = false,
                                 .enableEscKey = true,
                                 .scaling = DesignScale});
}

Value Branch::Table() {
  return Record{{"GetHTMLStyle", MakeFunction([](Args arguments) {
                   // With two or more arguments the first is the object of a method-style call,
                   // and the index is the second.
                   const Value& index = arguments.size() > 1 ? arguments[1] : arguments[0];
                   // An index that is no integer becomes 0, which lies outside the table and gives
                   // an empty text.
                   return Value(GetHTMLStyle(static_cast<int>(index.ToInteger().value_or(0))));
                 })},
                {"GetWorlds", MakeFunction([this] { return GetWorlds(); })},
                {"Toggle", MakeFunction([this] { Toggle(); })},
                {"worlds", worlds}};
}

// The older line chooser: its data.

void ChooseBranch::StaticInit(Lifetime& owner) {
  log::Info(kTag, "ChooseBranch:StaticInit");
  // A repeated call returns here, so the world-unloaded listener is added once.
  if (std::exchange(listening_, true)) return;
  owner.Keep(Use<host::Events>().AddEventListener(host::kWorldUnloaded,
                                                  [this](const Value&) { OnWorldUnloaded(); }));
}

void ChooseBranch::Share(Lifetime& owner) {
  owner.Keep(ruz::ui::ShareGlobal(kGlobalPath, [this] {
    return Value(Record{{"ShowPage", MakeFunction([this](Args arguments) {
                           const Value& shown = arguments.size() > 1 ? arguments[1] : arguments[0];
                           // Nil and false stay apart on purpose of ShowPage: nil becomes an empty
                           // optional and opens the page, while false only closes it.
                           ShowPage(shown.IsNil() ? std::nullopt : std::optional(shown.IsTruthy()));
                         })}});
  }));
}

// Resetting the table, rather than emptying it, puts the page back into its waiting state. The
// fetched server list and the chosen line and server are kept.
void ChooseBranch::ClearBranchData() {
  branchStateTable.reset();
  currBranchData.reset();
  online::ServerLines& lines = Use<online::ServerLines>();
  lines.worldInfo = lines.currWorld = lines.currServer = Value();
}

void ChooseBranch::GetServerData() {
  // Both the waiting timer and the repeated request look at this flag, so it is set before sending
  // and cleared first thing in the answer.
  fetchingServers_ = true;
  api::Send({.url = "/online/servers?type=2"}, [this](const api::Response& response) {
    fetchingServers_ = false;
    // The request can succeed while the body reports a failure, so both are checked; a missing
    // code also counts as failure.
    if (!response.Succeeded() || response.data["code"].ToInteger() != 200) {
      serversMissing_ = true;
      FillPage();
      // Each failed repeat comes through here again, and the check keeps it from starting a second
      // round.
      if (!serversAgain_.IsActive()) {
        serversAgain_.Start(
            [this] {
              // The repetition ends itself once the page is closed or a list has arrived.
              if (!ui || !ui->IsVisible() || !serversMissing_) return serversAgain_.Stop();
              if (!fetchingServers_) GetServerData();
            },
            std::chrono::seconds{10});
      }
      return;
    }
    serversMissing_ = false;
    serversAgain_.Stop();
    // Filled apart from serverData and moved in when complete. A failed answer returns earlier and
    // leaves any former list in place.
    std::map<std::int64_t, std::map<std::int64_t, Server>> servers;
    for (const Value& entry : response.data["data"].Items()) {
      if (entry["type"].ToInteger() != 2) continue;
      const std::int64_t cluster = entry["cluster"].ToInteger().value_or(0);
      const std::int64_t id = entry["id"].ToInteger().value_or(0);
      // If an id occurs twice in a cluster, the later entry replaces the earlier one.
      servers[cluster][id] = {.ip = entry["host"].ToText().value_or(""),
                              .port = entry["port"].ToText().value_or(""),
                              .id = id,
                              .type = 2,
                              .status = entry["status"].ToInteger().value_or(0),
                              .cluster = cluster,
                              .name = entry["name"].ToText().value_or("")};
    }
    serverData = std::move(servers);
    // Lines worked in without the list are named again.
    if (ui && ui->IsVisible() && branchStateTable && !branchStateTable->empty())
      DealBranchStateData();
    // Needed even after DealBranchStateData, which is skipped without lines and can return before
    // filling; this call also takes the missing-servers notice off the page.
    FillPage();
  });
}

std::optional<std::int64_t> ChooseBranch::GetServerId(std::string_view ip, std::string_view port,
                                                      std::int64_t cluster) const {
  if (!serverData) return std::nullopt;
  const auto found = serverData->find(cluster);
  if (found == serverData->end()) return std::nullopt;
  for (const auto& [id, server] : found->second) {
    // Host and port are compared as text. Servers are visited by ascending id, so if two share an
    // address the lowest id is returned.
    if (server.ip == ip && server.port == port) return id;
  }
  return std::nullopt;
}

std::string ChooseBranch::GetServerName(std::int64_t serverId) {
  return fmt::format("服务器{}", serverId);
}

std::int64_t ChooseBranch::GetCurrCluster() {
  const auto project = Use<SystemLumiko>().Coursewares["wevora_project_id"].ToInteger();
  // An absent or non-numeric project id compares unequal and so falls to cluster 1.
  return project == kOwnClusterProject ? 2 : 1;
}

// Turns the worlds list into the numbered line table. Keys are split at "_" into host, port,
// thread, world id and, if present, name and copy: "h_80_t2_640_park_3" is copy 3 of world 640,
// named park, on thread 2 of host h, port 80.
void ChooseBranch::DealBranchStateData() {
  const Value& worlds = Use<online::ServerLines>().worlds;
  const std::string currentKey = ruz::GeneralGameClient::GetOptions()["worldKey"].TextOr();
  const std::vector<std::string> here = text::Words(currentKey, "_");
  const auto worldId = here.size() >= 4 ? text::ParseInteger(here[3]) : std::nullopt;
  // Leaves the table as it was, so a page that is waiting goes on waiting.
  if (worlds.IsNil() || !worldId) return;
  const std::int64_t cluster = GetCurrCluster();
  log::Info(kTag, "the current world key is {}", currentKey);

  std::vector<std::pair<BranchState, CopyOrder>> copies;
  for (const Value& tuple : worlds.Items()) {
    std::string key = tuple.At(2).TextOr();
    const std::vector<std::string> pieces = text::Words(key, "_");
    // worldId is known to hold a value here, so a piece that does not parse can't match it.
    if (pieces.size() < 4 || text::ParseInteger(pieces[3]) != worldId) continue;
    BranchState state{.worldId = *worldId,
                      .worldName = pieces.size() > 4 ? pieces[4] : "",
                      .playerNum = tuple.At(0).ToInteger().value_or(0),
                      .maxPlayerNum = tuple.At(1).ToInteger().value_or(0),
                      .serverId = GetServerId(pieces[0], pieces[1], cluster),
                      .ip = pieces[0],
                      .port = pieces[1],
                      .worldKey = std::move(key)};
    // Taken before the state is moved into the list below, because it copies the world name out of
    // it.
    CopyOrder order{.thread = NumberIn(pieces[2]),
                    .name = state.worldName,
                    .copy = pieces.size() > 5 ? NumberIn(pieces[5]) : 0};
    copies.emplace_back(std::move(state), std::move(order));
  }
  // By server, lines without a server id last; the lines of a server are numbered from 1.
  std::ranges::sort(copies, [](const auto& a, const auto& b) {
    // The largest integer stands in for an absent id, which sorts those lines behind real servers.
    const auto server = [](const BranchState& s) { return s.serverId.value_or(INT64_MAX); };
    if (server(a.first) != server(b.first)) return server(a.first) < server(b.first);
    return a.second < b.second;
  });
  std::vector<BranchState> states;
  currBranchData.reset();
  for (auto& [state, order] : copies) {
    // Looking at the previous line is enough because sorting has put each server's lines together.
    // Servers 3, 3, 5 and none are numbered 1, 2, 1, 1; two absent ids compare equal, so lines
    // without a server share one numbering.
    const bool sameServer = !states.empty() && states.back().serverId == state.serverId;
    state.branchId = sameServer ? states.back().branchId + 1 : 1;
    // Copied before the move on the next line, and after branchId is set, since the choice below
    // reads it.
    if (state.worldKey == currentKey) currBranchData = state;
    states.push_back(std::move(state));
  }
  // Preselects the line the user is on. If it is not in the list, the earlier choice stands.
  if (currBranchData) {
    currChooseBranch = currBranchData->branchId;
    currChooseServer = currBranchData->serverId.value_or(0);
  }
  branchStateTable = std::move(states);
  FillPage();
}

std::string ChooseBranch::getBranchName(std::optional<std::int64_t> branchId,
                                        std::optional<std::int64_t> serverId) {
  if (!branchId || !serverId) return "未知世界";
  return fmt::format("{}{:03}线", *serverId + 100, *branchId);
}

std::string ChooseBranch::getBranchNameByWorldKey(std::string_view worldKey) const {
  const std::vector<std::string> runs = DigitRuns(worldKey);
  const std::optional<std::int64_t> line =
      runs.size() > 2 ? text::ParseInteger(runs[2]) : std::nullopt;
  return getBranchName(line, currChooseServer);
}

std::string ChooseBranch::getCurrWorldName() {
  const std::string name = Use<SystemLumiko>().Coursewares["name"].ToText().value_or("");
  return "当前世界:" + CommonFunc::ShortTitle(name, kHeaderLength);
}

// The older line chooser: its page.

void ChooseBranch::ShowPage(std::optional<bool> bShow) {
  ClearBranchData();
  waiting_.Stop();
  // The member is emptied before the window closes, so code that runs during closing finds no open
  // page.
  if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
  // Only an explicit false stops here; an empty optional goes on to open a fresh page.
  if (bShow == false) return;
  // Server ids resolve only against the server list.
  if (!serverData) GetServerData();
  // Noted before the command goes out, so that any later change of the counter shows that a new
  // answer has come. The stored list may still be from an earlier request.
  const std::uint64_t asked = Use<online::ServerLines>().worldsAnswers;
  ShowRecord record = ShowRecord::FullCanvas(kPage, 20, "ChooseBranch");
  // Esc leaves it as its X does, instead of opening the menu behind it.
  record.enableEscKey = true;
  ui = AdaptWindow::QuickWindow(record);
  if (const auto page = ui->GetPage()) {
    page->On("branch_choose", [this](Args arguments) {
      changeCurrBranch(arguments[0].TextOr());
      FillPage();
    });
    page->On("branch_change", [this] { changeBranch(); });
    page->On("branch_close", [this] { ShowPage(false); });
  }
  // Shows the waiting state at once, as the table was cleared above.
  FillPage();
  host::GameLogic::RunCommand("/brindlemoor worlds");
  // Waits until the worlds have been answered and no server fetch is running, then works the data
  // in. A failed fetch also ends the wait; its lines are then listed without server names until a
  // later fetch succeeds.
  waiting_ = Timer::Every(kWaitStep, [this, asked] {
    if (!ui || !ui->IsVisible()) return waiting_.Stop();
    // The request went nowhere while the server was lost; the login that links it again asks anew.
    if (unlinked_ != !Use<Modal>().IsLinked()) FillPage();
    if (Use<online::ServerLines>().worldsAnswers == asked || fetchingServers_) return;
    // Stopped first, so the data is worked in once for each opening.
    waiting_.Stop();
    DealBranchStateData();
  });
}

// Writes the whole page state anew each time, so callers just change the members and call it.
// Without an open page it does nothing.
void ChooseBranch::FillPage() {
  const auto page = ui ? ui->GetPage() : nullptr;
  if (!page) return;
  List rows;
  for (const BranchState& state : branchStateTable.value_or(std::vector<BranchState>{})) {
    const bool chosen = IsChosen(state);
    rows.emplace_back(
        Record{{"name", fmt::format("branch_{}_{}", state.branchId, state.serverId.value_or(0))},
               {"label", getBranchName(state.branchId, state.serverId)},
               {"server", state.serverId ? GetServerName(*state.serverId) : "未知服务器"},
               {"style", GetHTMLStyleStr(chosen ? 13 : 12)},
               {"tag", GetBranchStateIconHTML(state.branchId, state.ip, state.port)},
               {"load", std::string(LoadColour(state))},
               {"chosen", chosen},
               {"current", currBranchData && state.worldKey == currBranchData->worldKey}});
  }
  page->SetValue("branchRows", std::move(rows));
  page->SetValue("waiting", !branchStateTable.has_value());
  // Remembered so that the waiting timer can notice a change.
  unlinked_ = !Use<Modal>().IsLinked();
  page->SetValue("unlinked", unlinked_ && !branchStateTable.has_value());
  page->SetValue("servers_missing", serversMissing_);
  page->SetValue("header", getCurrWorldName());
  for (int row = 1; row <= 26; ++row)
    page->SetValue(fmt::format("style{}", row), GetHTMLStyle(row));
}

// Looks the server up again from its address and gives the style of the line's load tag, or an
// empty text if there is no table or no such line.
std::string ChooseBranch::GetBranchStateIconHTML(std::int64_t branchId, std::string_view ip,
                                                 std::string_view port) const {
  if (!branchStateTable) return "";
  const std::optional<std::int64_t> server = GetServerId(ip, port, GetCurrCluster());
  const auto found = std::ranges::find_if(*branchStateTable, [&](const BranchState& state) {
    // Line numbers repeat from server to server, so both parts must match; two absent ids count as
    // equal.
    return state.serverId == server && state.branchId == branchId;
  });
  return found == branchStateTable->end() ? "" : GetHTMLStyle(LoadRow(*found));
}

void ChooseBranch::changeCurrBranch(std::string_view name) {
  const std::vector<std::string> runs = DigitRuns(name);
  if (!runs.empty()) currChooseBranch = NumberOf(runs, 0);
  if (runs.size() > 1) currChooseServer = NumberOf(runs, 1);
}

void ChooseBranch::changeBranch() {
  if (!branchStateTable) return;
  const auto found = std::ranges::find_if(
      *branchStateTable, [this](const BranchState& state) { return IsChosen(state); });
  // The kept choice may name a line that the current list does not have.
  if (found == branchStateTable->end()) return;
  // A limit of 0 is refused as well, in keeping with LoadRow, which shows such a line as full. The
  // counts are those of the last list worked in, not live ones.
  if (found->playerNum >= found->maxPlayerNum) {
    return host::GameLogic::AddBBS(
        {.text = "你选择的世界分线已满", .duration = 3s, .color = host::kNoticeRed});
  }
  // The connect command reaches a chosen copy only through its key; it refuses one that would
  // carry options.
  Use<Modal>().GoBranch(Value(found->worldKey));
}

bool ChooseBranch::IsChosen(const BranchState& state) const {
  // Marking the rows and switching lines both rely on this test, so the highlighted line is the
  // one a switch goes to.
  return state.branchId == currChooseBranch && state.serverId.value_or(0) == currChooseServer;
}

}  // namespace tovimar::lumiko::branch
