/*
 * Runs a file dialog as a page whose handlers share one Browser, which keeps the current folder
 * and the chosen filter. Entering a folder or changing the filter searches the folder afresh and
 * replaces the page's rows, while picking a file just fills in its name. Accept turns the folder
 * and that name into a path, closes the page and then calls back. BrowseWorld builds on ShowPage
 * and writes the result into a field of another page.
 */
#include "host/ui/OpenFileDialog.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/fs/Search.h"
#include "host/core/GameLogic.h"
#include "host/ui/PageManager.h"
#include "host/world/Files.h"
#include "host/world/Game.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host::OpenFileDialog {
namespace {

constexpr std::size_t kMaxEntries = 1000;

struct NamedType {
  std::string_view filterName;
  std::string_view label;
  std::string_view patterns;
};

// Rows that share a filterName form one list, in this order. The first of them gets number 0,
// which is the filter a Browser starts with, so the row that covers the whole group stands first.
constexpr NamedType kTypes[] = {
    {"model", "全部文件(*.fbx,*.x,*.bmax)", "*.fbx;*.x;*.bmax"},
    {"model", "FBX模型(*.fbx)", "*.fbx"},
    {"model", "bmax模型(*.bmax)", "*.bmax"},
    {"model", "Kelvo模型(*.x)", "*.x"},
    {"bmax", "bmax模型(*.bmax)", "*.bmax"},
    {"x", "Kelvo模型(*.x)", "*.x"},
    {"audio", "全部文件(*.mp3,*.ogg,*.wav)", "*.mp3;*.ogg;*.wav"},
    {"audio", "mp3(*.mp3)", "*.mp3"},
    {"audio", "ogg(*.ogg)", "*.ogg"},
    {"audio", "wav(*.wav)", "*.wav"},
    {"texture", "全部文件(*.png,*.jpg)", "*.png;*.jpg"},
    {"texture", "png(*.png)", "*.png"},
    {"texture", "jpg(*.jpg)", "*.jpg"},
};

/// The state of one dialog; the page's handlers own it.
class Browser {
 public:
  Browser(Page& page, Options options, std::function<void(const fs::Path&)> onChosen)
      : page_(page), options_(std::move(options)), onChosen_(std::move(onChosen)) {}

  // A failed search leaves the page with the error and an empty list. The message is read before
  // `found` is moved from.
  void Enter(const fs::Path& folder) {
    folder_ = NormalWorldPath(folder);
    auto found = fs::Search(folder_, {.limit = kMaxEntries});
    page_.SetValues({{"folder", folder_.filename().string() + "/"},
                     {"chosenType", type_},
                     {"error", found.Message()}});
    std::vector<fs::Entry> entries = std::move(found).ValueOr({});
    // Puts folders first and keeps the search's order within both groups.
    std::stable_partition(entries.begin(), entries.end(), std::mem_fn(&fs::Entry::isFolder));
    List rows;
    for (const fs::Entry& entry : entries) {
      if (IsShown(entry))
        rows.push_back(Record{{"name", entry.name}, {"isFolder", entry.isFolder}});
    }
    page_.SetValue("entries", std::move(rows));
  }

  void Up() { Enter(folder_.parent_path()); }

  void Filter(std::size_t type) {
    type_ = type;
    Enter(folder_);
  }

  // A folder is entered at once; a file's name goes into the field and waits for Accept.
  void Pick(const std::string& name) {
    if (fs::IsFolder(folder_ / name)) return Enter(folder_ / name);
    page_.SetValue("filename", name);
  }

  void Extra() {
    const std::string name = page_.GetText("filename");
    if (!options_.extraButton) return;
    // Copied out, like the name above, before the window closes.
    const auto onClick = options_.extraButton->onClick;
    page_.CloseWindow();
    if (onClick) onClick(name);
  }

  // Closing drops the handlers that own this Browser, but Page::Invoke holds the running one, so
  // onChosen_ can still be called afterwards. Closing first also means that the callback finds
  // this dialog gone.
  void Accept() {
    const std::string name = page_.GetText("filename");
    const fs::Path path = (folder_ / name).lexically_normal();
    // Must come before the folder test: an empty name leaves the path at the current folder, which
    // would just be entered again.
    if (name.empty()) return page_.SetValue("error", L("请选择一个文件"));
    if (fs::IsFolder(path)) return Enter(path);
    if (!options_.isSaveMode && !fs::IsFile(path)) return page_.SetValue("error", L("文件不存在"));
    page_.CloseWindow();
    onChosen_(path);
  }

 private:
  // Folders pass whatever the filter, or the person could not walk through them. A type beyond the
  // filters, as with an empty list, shows every file. With "*.mp3;*.ogg;*.wav", "a.ogg" passes by
  // the second pattern.
  bool IsShown(const fs::Entry& entry) const {
    if (entry.name.starts_with('.')) return false;
    if (entry.isFolder || type_ >= options_.filters.size()) return true;
    return std::ranges::any_of(
        text::Words(options_.filters[type_].patterns, ";"),
        [&](const std::string& pattern) { return fs::MatchesWildcard(entry.name, pattern); });
  }

  Page& page_;
  Options options_;
  std::function<void(const fs::Path&)> onChosen_;
  fs::Path folder_;
  std::size_t type_ = 0;
};

}  // namespace

std::vector<FileType> GetFilters(std::string_view filterName) {
  std::vector<FileType> types;
  for (const NamedType& type : kTypes) {
    if (type.filterName == filterName) types.push_back({L(type.label), std::string(type.patterns)});
  }
  return types;
}

void ShowPage(Options options, std::function<void(const fs::Path&)> onChosen) {
  PageParams params = PageParams::Centered("host/OpenFileDialog.html", kPageName, 600, 520);
  params.isTopLevel = true;
  const auto page = Use<Game>().ShowWorldPage(std::move(params));

  List types;
  for (const FileType& type : options.filters) {
    // The size before the push is the row's index in options.filters, so the numbers run 0, 1, 2
    // and come back through the "filter" handler as they are.
    types.push_back(Record{{"number", types.size()}, {"label", type.label}});
  }
  const std::string usualTitle = options.isSaveMode ? L("另存为") : L("选择文件");
  page->SetValues({{"title", options.title.empty() ? usualTitle : options.title},
                   {"types", types},
                   {"prompt", options.prompt.empty() ? L("文件名") : options.prompt},
                   {"filename", options.defaultText},
                   {"extraText", options.extraButton ? options.extraButton->text : ""}});
  page->SetVisible("extra", options.extraButton.has_value());
  page->SetDefaultButton("accept");

  // Moves the options away, so whatever the page needs from them is set above. The Browser refers
  // to the page without owning it; the page's handlers keep the Browser alive until the page
  // closes.
  const auto browser = std::make_shared<Browser>(*page, std::move(options), std::move(onChosen));
  const std::string world = GameLogic::GetWorldDirectory();
  browser->Enter(world.empty() ? "." : world);
  page->On("up", [browser] { browser->Up(); });
  page->On("pick", [browser](Args arguments) { browser->Pick(arguments[0].TextOr()); });
  page->On("filter", [browser](Args arguments) {
    browser->Filter(FromValue<std::size_t>(arguments[0]).value_or(0));
  });
  page->On("accept", [browser] { browser->Accept(); });
  page->On("extra", [browser] { browser->Extra(); });
}

void BrowseWorld(Options options, const std::shared_ptr<Page>& page, std::string field) {
  // The callback holds `page`, so the page exists for as long as the dialog may still answer.
  ShowPage(std::move(options), [page, field = std::move(field)](const fs::Path& path) {
    if (const auto name = Files::RelativeToWorldPath(path)) page->SetValue(field, *name);
  });
}

}  // namespace tovimar::host::OpenFileDialog
