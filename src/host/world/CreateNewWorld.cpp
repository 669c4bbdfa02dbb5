/*
 * Creates world folders and drives the page that asks for their names. Typing only updates the
 * error, while the create handler trims the name, lets a filter step in, writes the world and then
 * opens it. Both paths use CheckName, and CreateWorld repeats the check itself, so callers that
 * bypass the page are held to the same rules.
 */
#include "host/world/CreateNewWorld.h"

#include "engine/core/Text.h"
#include "engine/data/Utf8.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"
#include "host/ui/PageManager.h"
#include "host/world/SaveWorldHandler.h"
#include "host/world/StoredWorld.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"
#include "host/world/WorldWriter.h"

namespace tovimar::host {
namespace {

constexpr char kGeneratorField[] = "world_generator";
constexpr char kDefaultGenerator[] = "flat";

/// Something to stand on in a world without terrain.
void AddPlatform(WorldFiles& files) {
  constexpr int kRadius = 4;
  // The platform lies one block under the spawn point, so the player starts on top of it.
  const BlockPos below = WorldConfig::kDefaultSpawn - BlockPos{0, 1, 0};
  const BlockPos reach{kRadius, 0, kRadius};
  BlockStore blocks;
  std::set<Region> regions;
  scene::ForEachCell(below - reach, below + reach, [&](BlockPos pos) {
    blocks.Set(pos, {block_id::kStone});
    regions.insert(Region::Of(pos));
  });
  // The platform may cross region borders; the set gives each touched region one file.
  for (const Region region : regions) {
    files.emplace(fmt::format("{}/{}", kRegionsFolder, region.FileName()),
                  *WriteRegion(region, blocks, {}));
  }
}

constexpr std::size_t kLongestNewName = 50;

/// While the name is typed, an error that its cause no longer has goes, and a name that can never
/// be right says so at once.
void OnNameChanged(Page& page) {
  const std::string name(text::Trim(page.GetText(CreateNewWorld::kNameField)));
  const bool shown = !page.GetText("error").empty();
  // An empty name shows no error during typing, although CheckName refuses it once create is
  // clicked.
  const std::optional<std::string> wrong =
      name.empty() ? std::nullopt : CreateNewWorld::CheckName(name);
  if (wrong || shown) page.SetValue("error", wrong.value_or(""));
}

void OnClickCreate(Page& page) {
  const std::string name(text::Trim(page.GetText(CreateNewWorld::kNameField)));
  page.SetValue(CreateNewWorld::kNameField, name);
  // A truthy answer ends the click here: the page stays open and nothing is written.
  if (ApplyFilters("OnClickCreateWorld", {false}).IsTruthy()) return;

  const auto path = CreateNewWorld::CreateWorld(
      {.worldname = name, .worldGenerator = page.GetText(kGeneratorField), .seed = name});
  // On failure the page stays open with the reason in view; it closes only once the world exists.
  page.SetValue("error", path.Message());
  if (!path) return;
  page.CloseWindow();
  WorldCommon::OpenWorld(*path);
}

}  // namespace

std::string CreateNewWorld::GetWorldFolder() { return std::string(kWorldsFolder); }

// The tests run in order and the first that fails is reported. Length is counted in characters, so
// 50 Chinese characters pass although they take 150 bytes.
std::optional<std::string> CreateNewWorld::CheckName(std::string_view name) {
  if (name.empty()) return L("世界名不能为空");
  if (utf8::Length(name) > kLongestNewName) return L("世界名最多 {} 个字", kLongestNewName);
  if (!IsWorldFolderName(name)) return L("世界名不能以“.”开头或含有 / \\ :");
  return std::nullopt;
}

Result<std::string> CreateNewWorld::CreateWorld(const Params& params) {
  // The name is checked before any folder is looked up or written, because it becomes part of the
  // path.
  if (const auto wrong = CheckName(params.worldname)) return Error{*wrong};
  const fs::Path folder = fs::Path(params.creationfolder) / params.worldname;
  if (IsWorldFolder(folder)) return Error{L("世界 {} 已经存在", params.worldname)};

  // An empty title falls back to the folder name and an empty generator to "flat", so the tag has
  // a value for both.
  const Record tag{
      {"name", params.title.empty() ? params.worldname : params.title},
      {kGeneratorField, params.worldGenerator.empty() ? kDefaultGenerator : params.worldGenerator},
      {"seed", params.seed}};
  WorldFiles files = {{std::string(kWorldConfigFile), WorldConfig().Serialize()},
                      {std::string(kTagFile), SaveWorldHandler::Serialize(tag)},
                      {std::string(kRevisionFile), "1"}};
  // The platform joins the other files before the write, so the whole world goes through a single
  // WriteWorldFiles call.
  if (TerrainOf(params.worldGenerator) == Terrain::Empty) AddPlatform(files);
  if (const auto written = WriteWorldFiles(folder, files); !written) return written.GetError();
  // Creation folder "w" and name "a" give "w/a/".
  return folder.string() + '/';
}

std::shared_ptr<Page> CreateNewWorld::ShowPage() {
  PageParams params = PageParams::Centered("host/CreateNewWorld.html", kPageName, 440, 280);
  params.isTopLevel = params.enableEscKey = true;
  auto page = host::ShowPage(std::move(params));
  page->SetValues({{kNameField, ""},
                   {kGeneratorField, kDefaultGenerator},
                   {"generators", List{Record{{"id", kDefaultGenerator}, {"text", L("平坦世界")}},
                                       Record{{"id", "empty"}, {"text", L("空世界")}}}},
                   {"error", ""}});
  page->On("create", [page] { OnClickCreate(*page); });
  page->On("name_changed", [page] { OnNameChanged(*page); });
  page->SetDefaultButton("create");
  page->Focus(kNameField);
  return page;
}

}  // namespace tovimar::host
