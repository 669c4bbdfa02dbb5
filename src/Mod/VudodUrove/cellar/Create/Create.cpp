/*
 * Runs the page that lists the user's worlds, as a window or embedded, and carries out what is
 * chosen there. Bind connects the page's events and asks for the first list; GetWorldList then
 * fetches the rows, shows them and restores the selection. Actions look the world up again by
 * `worldIndex_`, and most of them are given a reload to run afterwards. Entering a world may
 * detour through sign-in, after which the list is fetched anew and the row searched for again.
 */
#include "Mod/VudodUrove/cellar/Create/Create.h"

#include "Mod/VudodUrove/cellar/Create/Backups.h"
#include "Mod/VudodUrove/cellar/Create/WorldActions.h"
#include "Mod/VudodUrove/cellar/Create/WorldRow.h"
#include "Mod/VudodUrove/cellar/CreateWorld/CreateWorld.h"
#include "Mod/VudodUrove/cellar/DeleteWorld/DeleteWorld.h"
#include "Mod/VudodUrove/cellar/LoginModal/LoginModal.h"
#include "Mod/VudodUrove/cellar/Opus/Opus.h"
#include "Mod/VudodUrove/cellar/UserConsole/UserConsole.h"
#include "Mod/VudodUrove/helper/Folders.h"
#include "Mod/VudodUrove/helper/Windows.h"
#include "Mod/VudodUrove/service/WevoraService.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"
#include "host/ui/PageManager.h"
#include "host/world/WorldCommon.h"

namespace tovimar::vudod {
namespace {

constexpr std::size_t kRowsPerPage = 30;

}  // namespace

std::shared_ptr<host::Page> Create::Show() {
  // Closing first also resets the filter, so the window opens with all worlds listed.
  Close();
  auto page =
      Utils::ShowWindow({.url = "(ws)Create", .name = kPageName, .width = 920, .height = 530});
  Bind(*page);
  return page;
}

// Uses the window's page name, so the methods that look the page up serve both forms. Unlike Show,
// it keeps the current filter.
void Create::ShowCreateEmbed(double y) {
  Bind(*Utils::ShowPage({.url = "Mod/VudodUrove/cellar/Create/CreateEmbed.html",
                         .name = kPageName,
                         .align = gui::Anchor::Center,
                         .rect = {-384, y / 2, 1000, 540},
                         .zOrder = 1,
                         .designSize = gui::Size{1280, 720}}));
}

void Create::Close() {
  statusFilter_ = StatusFilter::All;
  host::ClosePage(kPageName);
}

void Create::Bind(host::Page& page) {
  // The listeners are tied to the page's being open; one that outlived it would close a later page
  // or pile up with each opening.
  page.WhileOpen().Keep(
      Use<host::Events>().AddEventListener(host::kWorldLoaded, [this](const Value&) { Close(); }));
  // The search text sits in the store, which outlives the page, so it is dropped on closing or the
  // next list would still be narrowed by it.
  page.WhileOpen().Keep(page.closed.Connect([] { Use<Store>().Remove(keys::kSearchText); }));
  page.SetValue("can_explore", Use<host::Filters>().HasFilter("cellar.explorer.show"));

  page.On("set_filter", [this](Args arguments) {
    statusFilter_ = FromValue<StatusFilter>(arguments[0]).value_or(StatusFilter::All);
    GetWorldList();
  });
  page.On("search", [this, &page] {
    SearchWorlds(page);
    GetWorldList();
  });
  page.On("enter_by_id", [&page] { EnterTypedProject(page); });
  page.On("turn",
          [this](Args arguments) { ShowRows(FromValue<std::size_t>(arguments[0]).value_or(1)); });
  page.On("create_world", [] { CreateWorld::CreateNewWorld(); });
  page.On("retry_list", [this] { GetWorldList(); });
  page.On("sign_in",
          [this] { Use<LoginModal>().Init(AfterLogin::WhenSignedIn([this] { GetWorldList(); })); });
  page.On("show_works", Opus::Show);
  page.On("explore", [] { host::ApplyFilters("show_offical_worlds_page"); });
  page.On("show_console", [this] {
    Close();
    Use<UserConsole>().ShowPage();
  });
  BindSelection(page);
  GetWorldList();
}

void Create::BindSelection(host::Page& page) {
  const Callback<> reload = [this] { GetWorldList(); };
  page.On("select_world", [this](Args arguments) {
    OnSwitchWorld(FromValue<std::size_t>(arguments[0]).value_or(0));
  });
  page.On("enter", [this] { EnterWorld(worldIndex_); });
  // Signing in here only reloads the list. The sync does not follow by itself, as the fresh rows
  // may show another state; the user presses the button again.
  page.On("sync", [this, reload] {
    if (!WevoraService::IsSignedIn())
      return void(Use<LoginModal>().CheckSignedIn(L("请先登录"), AfterLogin::WhenSignedIn(reload)));
    if (const auto world = SelectRow(worldIndex_)) WorldActions::Sync(*world, reload);
  });
  page.On("delete_world", [this, reload] {
    if (SelectRow(worldIndex_)) DeleteWorld::DeleteWorld(reload);
  });
  page.On("show_backups", [this, reload] {
    if (const auto world = SelectRow(worldIndex_)) Backups::Show(*world, reload);
  });
  page.On("begin_rename", [&page] {
    page.SetValues({{"renaming", true}, {"new_name", page.GetValue("selected")["text"]}});
    page.Focus("new_name");
  });
  page.On("rename", [this, reload, &page] {
    page.SetValue("renaming", false);
    const std::string name(text::Trim(page.GetText("new_name")));
    if (const auto world = SelectRow(worldIndex_)) WorldActions::WorldRename(*world, name, reload);
  });
}

void Create::GetWorldList(Callback<> done) {
  const auto page = host::FindPage(kPageName);
  if (!page) return;
  page->SetValues({{"refreshing", true},
                   {"status_filter", ToValue(statusFilter_)},
                   {"signed_in", WevoraService::IsSignedIn()}});

  // 进入世界 then opens the world that the user has just acted on.
  const Value selected = page->GetValue("selected");
  // `unreachable_` is set before the rows are drawn, because DescribeRow is given it for each of
  // them. Rows count from 1, so with 30 to a page row 30 falls on page 1 and row 31 on page 2.
  const auto showRows = [this, &page = *page, selected](bool unreachable) {
    unreachable_ = unreachable;
    page.SetValues({{"refreshing", false}, {"unreachable", unreachable}});
    const std::size_t index = KeptRow(selected);
    ShowRows((index - 1) / kRowsPerPage + 1);
    OnSwitchWorld(index);
  };
  // `done` runs only when the online list came. After a failure the local worlds are shown
  // instead, and whatever was to follow is dropped.
  const auto onRows = [showRows, done = std::move(done)](const WorldList&) {
    showRows(false);
    done();
  };
  const auto onFailure = [showRows, &page = *page](const Reply& reply) {
    log::Warn("Create", "the online worlds did not come ({})", reply.status);
    Compare::RefreshLocalWorldList(
        page.WhileOpen().Bind([showRows](const WorldList&) { showRows(true); }));
  };
  // Both callbacks hold a bare reference to the page, so they are bound to its being open; a late
  // reply must not touch one that is gone.
  Compare::RefreshWorldList(page->WhileOpen().Bind(onRows), statusFilter_,
                            page->WhileOpen().Bind(onFailure));
}

void Create::ShowRows(std::size_t pageNumber) {
  const auto page = host::FindPage(kPageName);
  if (!page) return;
  RowPage shown =
      PageOfRows(pageNumber, kRowsPerPage, [this](const WorldInstance& world, std::size_t index) {
        return DescribeRow(world, index, !unreachable_);
      });
  // The page number shown is the one that PageOfRows returns, not the one asked for.
  page->SetValues({{"worlds", std::move(shown.rows)},
                   {"page_number", shown.pageNumber},
                   {"page_count", shown.pageCount}});
}

// Makes a row the target of the page's buttons. Any rename under way is ended, since its text
// belonged to the row before. An index without a world clears the selection but is still
// remembered.
void Create::OnSwitchWorld(std::size_t index) {
  const auto world = SelectRow(index);
  worldIndex_ = index;
  if (const auto page = host::FindPage(kPageName)) {
    page->SetValues({{"renaming", false}, {"world_index", index}});
    page->SetValue("selected", world ? Value(DescribeRow(*world, index, !unreachable_)) : Value());
  }
}

// An archive opens directly, and a world that exists only online skips the check of its local
// files. Then an unshared world without a project needs no sign-in, while one with project 42
// does, and so does any shared world. `skip` passes over that question and the shared route alike.
void Create::EnterWorld(std::size_t index, bool skip) {
  const auto world = SelectRow(index);
  if (!world) return;
  Use<Store>().Set(keys::kExplorerMode, "mine");
  if (world->is_zip) return host::WorldCommon::OpenWorld(world->worldpath);
  if (world->status != WorldStatus::JustRemote && !WorldActions::CheckWorld(*world)) return;

  const bool shared = Utils::IsSharedWorld(*world);
  if (skip || (!shared && (world->wvProjectId == 0 || WevoraService::IsSignedIn())))
    return WorldActions::Enter(*world);
  WevoraService::IsSignedIn() ? WorldActions::EnterShared(*world) : AskToSignIn(*world, index);
}

void Create::AskToSignIn(const WorldInstance& world, std::size_t index) {
  const bool shared = Utils::IsSharedWorld(world);
  const Callback<> enterAsItIs = [this, index] { EnterWorld(index, true); };
  // The list may be longer or in another order after sign-in, so the old index is not reused: the
  // world itself is looked for, and nothing is entered if it is gone.
  const Callback<> enterAgain = [this, world] {
    GetWorldList([this, world] {
      if (const auto row = FindRowAgain(world)) EnterWorld(*row);
    });
  };
  Use<LoginModal>().CheckSignedIn(
      shared ? L("此世界为多人世界，请先登录") : L("请先登录"), [=](SignInResult result) {
        // Leaving the sign-in enters with `skip` set, or the same question would come up again;
        // for a shared world the read-only offer comes first. For Third the action is handed back
        // to the modal instead of being run here.
        if (result == SignInResult::SignedIn) enterAgain();
        if (result == SignInResult::Left)
          shared ? WorldActions::OfferReadOnly(enterAsItIs) : enterAsItIs();
        return result == SignInResult::Third ? enterAgain : Callback<>();
      });
}

}  // namespace tovimar::vudod
