#include "Mod/Lumiko/cellar/GUI/Branch/Branch.h"

#include <algorithm>
#include <array>
#include <regex>

#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ProcessGlobals.h"
#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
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
constexpr std::size_t kHeaderLength = 9;
constexpr auto kWaitStep = 500ms;

struct Property {
  const char* name;
  std::string value;
};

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
      runs.push_back(std::exchange(run, {}));
    }
  }
  if (!run.empty()) runs.push_back(run);
  return runs;
}

std::int64_t NumberOf(const std::vector<std::string>& runs, std::size_t index) {
  return index < runs.size() ? text::ParseInteger(runs[index]).value_or(0) : 0;
}

bool IsPlainWord(std::string_view text) {
  return !text.empty() && !text.starts_with('-') &&
         std::ranges::none_of(text, [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

}  // namespace

std::string GetHTMLStyle(int index) {
  const auto& rows = HTMLStyles();
  if (index < 1 || index > static_cast<int>(rows.size())) return "";
  std::string style;
  for (const Property& property : rows[static_cast<std::size_t>(index - 1)].properties) {
    style += fmt::format("{}: {}; ", property.name, property.value);
  }
  return style;
}

// The older line page.

void Branch::StaticInit(Lifetime& owner) {
  log::Info("Branch", "Branch:StaticInit");
  worlds = List(9, Value(Record{}));
  owner.Keep(ruz::ui::ShareGlobal(kGlobalPath, [this] { return Table(); }));
}

Value Branch::GetWorlds() const {
  const Value& stored = Use<online::ServerLines>().worlds;
  return stored.IsNil() ? Value(List{}) : stored;
}

void Branch::Toggle() {
  const gui::Size scale = DesignScale(Use<gui::Screen>().GetSize());
  ruz::ui::Page::Show(Record{}, {.url = std::string(kPage),
                                 .width = 699 * scale.width,
                                 .height = 1000 * scale.height,
                                 .alignment = "_ct",
                                 .draggable = false});
}

Value Branch::Table() {
  return Record{{"GetHTMLStyle", MakeFunction([](Args arguments) {
                   const Value& index = arguments.size() > 1 ? arguments[1] : arguments[0];
                   return Value(GetHTMLStyle(static_cast<int>(index.ToInteger().value_or(0))));
                 })},
                {"GetWorlds", MakeFunction([this] { return GetWorlds(); })},
                {"Toggle", MakeFunction([this] { Toggle(); })},
                {"worlds", worlds}};
}

// The older line chooser: its data.

void ChooseBranch::StaticInit(Lifetime& owner) {
  log::Info(kTag, "ChooseBranch:StaticInit");
  if (std::exchange(listening_, true)) return;
  owner.Keep(Use<host::Events>().AddEventListener(host::kWorldUnloaded,
                                                  [this](const Value&) { OnWorldUnloaded(); }));
}

void ChooseBranch::Share(Lifetime& owner) {
  owner.Keep(ruz::ui::ShareGlobal(kGlobalPath, [this] {
    return Value(Record{{"ShowPage", MakeFunction([this](Args arguments) {
                           const Value& shown = arguments.size() > 1 ? arguments[1] : arguments[0];
                           ShowPage(shown.IsNil() ? std::nullopt : std::optional(shown.IsTruthy()));
                         })}});
  }));
}

void ChooseBranch::ClearBranchData() {
  branchStateTable.reset();
  currBranchData.reset();
  online::ServerLines& lines = Use<online::ServerLines>();
  lines.worldInfo = lines.currWorld = lines.currServer = Value();
}

void ChooseBranch::GetServerData() {
  api::Send({.url = "/online/servers?type=2"}, [this](const api::Response& response) {
    if (!response.Succeeded() || response.data["code"].ToInteger() != 200) return;
    std::map<std::int64_t, std::map<std::int64_t, Server>> servers;
    for (const Value& entry : response.data["data"].Items()) {
      if (entry["type"].ToInteger() != 2) continue;
      const std::int64_t cluster = entry["cluster"].ToInteger().value_or(0);
      const std::int64_t id = entry["id"].ToInteger().value_or(0);
      servers[cluster][id] = {.ip = entry["host"].ToText().value_or(""),
                              .port = entry["port"].ToText().value_or(""),
                              .id = id,
                              .type = 2,
                              .status = entry["status"].ToInteger().value_or(0),
                              .cluster = cluster,
                              .name = entry["name"].ToText().value_or("")};
    }
    serverData = std::move(servers);
  });
}

std::optional<std::int64_t> ChooseBranch::GetServerId(std::string_view ip, std::string_view port,
                                                      std::int64_t cluster) const {
  if (!serverData) return std::nullopt;
  const auto found = serverData->find(cluster);
  if (found == serverData->end()) return std::nullopt;
  for (const auto& [id, server] : found->second) {
    if (server.ip == ip && server.port == port) return id;
  }
  return std::nullopt;
}

std::string ChooseBranch::GetServerName(std::int64_t serverId) {
  return fmt::format("服务器{}", serverId);
}

std::int64_t ChooseBranch::GetCurrCluster() {
  const auto project = Use<SystemLumiko>().Coursewares["wevora_project_id"].ToInteger();
  return project == kOwnClusterProject ? 2 : 1;
}

void ChooseBranch::DealBranchStateData() {
  const online::ServerLines& lines = Use<online::ServerLines>();
  if (lines.worldInfo.IsNil() || lines.currWorld.IsNil() || lines.currServer.IsNil()) return;
  const std::int64_t cluster = GetCurrCluster();
  const std::string currentKey = lines.currWorld["worldKey"].ToText().value_or("");
  const std::vector<std::string> runs = DigitRuns(currentKey);
  BranchState current{.worldId = NumberOf(runs, 0),
                      .worldName = runs.size() > 1 ? runs[1] : "",
                      .branchId = NumberOf(runs, 2),
                      .ip = lines.currServer["outerIp"].ToText().value_or(""),
                      .port = lines.currServer["outerPort"].ToText().value_or("")};
  current.serverId = GetServerId(current.ip, current.port, cluster);
  currBranchData = current;
  currChooseBranch = current.branchId;
  if (current.serverId) currChooseServer = *current.serverId;
  log::Info(kTag, "the current world key is {}", currentKey);

  std::vector<BranchState> states;
  for (const Value& server : lines.worldInfo.Items()) {
    const std::string ip = server["outerIp"].ToText().value_or("");
    const std::string port = server["outerPort"].ToText().value_or("");
    for (const auto& [key, world] : server["worlds"].Fields()) {
      const std::vector<std::string> digits = DigitRuns(key);
      if (NumberOf(digits, 0) != current.worldId) continue;
      if ((digits.size() > 1 ? digits[1] : "") != current.worldName) continue;
      states.push_back({.worldId = current.worldId,
                        .worldName = current.worldName,
                        .branchId = NumberOf(digits, 2),
                        .playerNum = world["online_client_count"].ToInteger().value_or(0),
                        .maxPlayerNum = world["max_client_count"].ToInteger().value_or(0),
                        .serverId = GetServerId(ip, port, cluster),
                        .ip = ip,
                        .port = port});
    }
  }
  // Lines without a server id go last.
  std::ranges::sort(states, [](const BranchState& a, const BranchState& b) {
    const auto server = [](const BranchState& s) { return s.serverId.value_or(INT64_MAX); };
    if (server(a) != server(b)) return server(a) < server(b);
    return a.branchId < b.branchId;
  });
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
  std::size_t characters = 0;
  std::size_t cut = name.size();
  for (std::size_t at = 0; at < name.size(); ++at) {
    if ((static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) continue;
    if (characters == kHeaderLength) {
      cut = at;
      break;
    }
    ++characters;
  }
  return "当前世界:" + (cut < name.size() ? name.substr(0, cut) + "..." : name);
}

// The older line chooser: its page.

void ChooseBranch::ShowPage(std::optional<bool> bShow) {
  ClearBranchData();
  waiting_.Stop();
  if (ui) std::exchange(ui, std::nullopt)->CloseWindow();
  if (bShow == false) return;
  // Server ids resolve only against the server list.
  if (!serverData) GetServerData();
  ui = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kPage, 20, "ChooseBranch"));
  if (const auto page = ui->GetPage()) {
    page->On("branch_choose", [this](Args arguments) {
      changeCurrBranch(arguments[0].TextOr());
      FillPage();
    });
    page->On("branch_change", [this] { changeBranch(); });
    page->On("branch_close", [this] { ShowPage(false); });
  }
  FillPage();
  host::GameLogic::RunCommand("/brindlemoor worldInfo");
  waiting_ = Timer::Every(kWaitStep, [this] {
    if (!ui || !ui->IsVisible()) return waiting_.Stop();
    if (Use<online::ServerLines>().worldInfo.IsNil()) return;
    waiting_.Stop();
    DealBranchStateData();
  });
}

void ChooseBranch::FillPage() {
  const auto page = ui ? ui->GetPage() : nullptr;
  if (!page) return;
  List rows;
  for (const BranchState& state : branchStateTable.value_or(std::vector<BranchState>{})) {
    const bool chosen = state.branchId == currChooseBranch && state.serverId == currChooseServer;
    rows.emplace_back(
        Record{{"name", fmt::format("branch_{}_{}", state.branchId, state.serverId.value_or(0))},
               {"label", getBranchName(state.branchId, state.serverId)},
               {"server", state.serverId ? GetServerName(*state.serverId) : "未知服务器"},
               {"style", GetHTMLStyleStr(chosen ? 13 : 12)},
               {"tag", GetBranchStateIconHTML(state.branchId, state.ip, state.port)},
               {"current", currBranchData && state.branchId == currBranchData->branchId &&
                               state.serverId == currBranchData->serverId}});
  }
  page->SetValue("branchRows", std::move(rows));
  page->SetValue("waiting", !branchStateTable.has_value());
  page->SetValue("header", getCurrWorldName());
  for (int row = 1; row <= 26; ++row)
    page->SetValue(fmt::format("style{}", row), GetHTMLStyle(row));
}

std::string ChooseBranch::GetBranchStateIconHTML(std::int64_t branchId, std::string_view ip,
                                                 std::string_view port) const {
  if (!branchStateTable) return "";
  const std::optional<std::int64_t> server = GetServerId(ip, port, GetCurrCluster());
  const auto found = std::ranges::find_if(*branchStateTable, [&](const BranchState& state) {
    return state.serverId == server && state.branchId == branchId;
  });
  if (found == branchStateTable->end()) return "";
  if (found->maxPlayerNum <= 0) return GetHTMLStyle(18);
  const double share = static_cast<double>(found->playerNum) / found->maxPlayerNum;
  if (share < 0.25) return GetHTMLStyle(14);
  return GetHTMLStyle(share < 0.75 ? 17 : 18);
}

void ChooseBranch::changeCurrBranch(std::string_view name) {
  const std::vector<std::string> runs = DigitRuns(name);
  if (!runs.empty()) currChooseBranch = NumberOf(runs, 0);
  if (runs.size() > 1) currChooseServer = NumberOf(runs, 1);
}

void ChooseBranch::changeBranch() {
  if (!branchStateTable) return;
  const auto found = std::ranges::find_if(*branchStateTable, [this](const BranchState& state) {
    return state.branchId == currChooseBranch && state.serverId == currChooseServer;
  });
  if (found == branchStateTable->end()) return;
  if (found->playerNum >= found->maxPlayerNum) {
    return host::GameLogic::AddBBS(
        {.text = "你选择的世界分线已满", .duration = 3s, .color = host::kNoticeRed});
  }
  // Address, port and world name come from the servers: none may carry an option.
  if (!IsPlainWord(found->ip) || !IsPlainWord(found->port) || !IsPlainWord(found->worldName)) {
    log::Warn(kTag, "no line of {}:{} {}", found->ip, found->port, found->worldName);
    return;
  }
  host::GameLogic::RunCommand(fmt::format("/connectLumiko -manual=1 -no={} -host={} -port={} {} {}",
                                          found->branchId, found->ip, found->port, found->worldId,
                                          found->worldName));
}

}  // namespace tovimar::lumiko::branch
