/*
 * Builds the window records of the host's small windows and answers the host's filters with them.
 * Each PageParams fills a HostPageRecord and flattens it through ToRecord, so every call yields a
 * new record that the caller may change. RegisterHostPageRecords ties these functions to filter
 * names and gives each registration to the owner, which keeps it alive. Two of the filters act
 * instead of returning a record: one repaints a switch of the settings page, the other opens the
 * movie text window.
 */
#include "Mod/Lumiko/cellar/Areas/HostPageRecords.h"

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/runtime/State.h"
#include "host/core/AppCommands.h"
#include "host/core/Filters.h"
#include "host/ui/HostPages.h"
#include "host/ui/PageManager.h"

namespace tovimar::lumiko {

Record HostPageRecord::ToRecord() const {
  Record record{{"url", url},
                {"name", name},
                {"isShowTitleBar", false},
                {"directPosition", true},
                {"style", host::kContainerStyle},
                {"DestroyOnClose", DestroyOnClose},
                {"allowDrag", allowDrag},
                {"click_through", click_through},
                {"align", align},
                {"x", x},
                {"y", y},
                {"width", width},
                {"height", height}};
  // An optional field is written only when the page has set it, so a key left unset is absent from
  // the record, which is not the same as false: the chest page writes bToggleShowHide as false,
  // while the skin page has no such key at all.
  if (bToggleShowHide) record.Set("bToggleShowHide", *bToggleShowHide);
  if (bShow) record.Set("bShow", *bShow);
  if (enable_esc_key) record.Set("enable_esc_key", *enable_esc_key);
  if (zorder) record.Set("zorder", *zorder);
  // The field is a plain flag, but the record takes the host's key in its place; false leaves the
  // entry out, as for the text dialog.
  if (app_key) record.Set("app_key", host::kAppKey);
  if (isTopLevel) record.Set("isTopLevel", *isTopLevel);
  return record;
}

// Among the records here this one alone sets DestroyOnClose to false; the others keep the default
// of true.
Record LumikoInventoryPage::PageParams() {
  // The whole screen, which its shade covers, over the HUD and the chat; the card, 866 x 384 in
  // the middle, is the template's.
  return HostPageRecord{.url = "Mod/Lumiko/cellar/Areas/InventoryPage.html",
                        .name = "InventoryPage.ShowPage",
                        .DestroyOnClose = false,
                        .bToggleShowHide = true,
                        .enable_esc_key = true,
                        .zorder = -1,
                        .align = "_fi"}
      .ToRecord();
}

Record LumikoSkinPage::PageParams() {
  // Over the item bar that opens it, on a shade of its own; the card is 500 x 400.
  return HostPageRecord{.url = "Mod/Lumiko/cellar/Areas/SkinPage.html",
                        .name = "SkinPage.ShowPage",
                        .enable_esc_key = true,
                        .zorder = -1,
                        .align = "_fi"}
      .ToRecord();
}

// The four zeros repeat the defaults of HostPageRecord, so the record is the same with or without
// them.
Record LumikoSystemSettingsPage::PageParams() {
  // The whole screen, which its shade covers; the card, 490 x 536 five pixels right of the
  // centre, is the template's.
  return HostPageRecord{.url = "Mod/Lumiko/cellar/Areas/SystemSettingsPage.html",
                        .name = "SystemSettingsPage.ShowPage",
                        .bToggleShowHide = true,
                        .enable_esc_key = true,
                        .zorder = -1,
                        .align = "_fi",
                        .x = 0,
                        .y = 0,
                        .width = 0,
                        .height = 0}
      .ToRecord();
}

Record LumikoChestPage::PageParams() {
  // Over the item bar that opens it, on a shade of its own; the card is 512 x 512.
  return HostPageRecord{.url = "Mod/Lumiko/cellar/GUI/ChestPage.html",
                        .name = "ChestPage.ShowPage",
                        .bToggleShowHide = false,
                        .bShow = true,
                        .enable_esc_key = true,
                        .zorder = -1,
                        .align = "_fi"}
      .ToRecord();
}

// The parameter has no name because nothing is read from it: whatever placement the host passes
// in, the record says 640 x 280 at (0, 20).
Record LumikoEnterTextDialog::PageParams(const Value& /*showParams*/) {
  return HostPageRecord{.url = "Mod/Lumiko/cellar/GUI/EnterTextDialog.html",
                        .name = "EnterTextDialog.ShowPage",
                        .bToggleShowHide = false,
                        .bShow = true,
                        .allowDrag = true,
                        .enable_esc_key = true,
                        .app_key = false,
                        .isTopLevel = true,
                        .align = "_ctt",
                        .x = 0,
                        .y = 20,
                        .width = 640,
                        .height = 280}
      .ToRecord();
}

// x and y are minus half of the width and the height (640 / 2 = 320, 480 / 2 = 240), which centres
// the window on the point that they are measured from. A change of size has to change them too.
Record LumikoBuilderPage::PageParams() {
  Record record = HostPageRecord{.url = "host/Builder.html",
                                 .name = "Builder",
                                 .allowDrag = true,
                                 .enable_esc_key = true,
                                 .x = -320,
                                 .y = -240,
                                 .width = 640,
                                 .height = 480}
                      .ToRecord();
  // HostPageRecord has no field for a shade, so it is added once the record is built, and as text.
  record.Set("shade", kDialogShade.ToString());
  return record;
}

void LumikoSystemSettingsPage::CheckBoxBackground(const Value& page, const Value& name,
                                                  bool bChecked) {
  // Both values come untyped from the filter's arguments. When the first holds no page or the
  // second no string, nothing is repainted.
  const auto open = page.AsObject<host::Page>();
  const std::string* control = name.AsString();
  if (!open || !control) return;
  open->SetUIBackground(*control, bChecked ? kSwitchOn : kSwitchOff);
}

Record LumikoMovieText::PageParams() {
  return HostPageRecord{.url = "Mod/Lumiko/cellar/GUI/Movie/MovieText.html",
                        .name = "MovieText.ShowPage",
                        .zorder = 100,
                        .align = "_fi"}
      .ToRecord();
}

// Opens the window itself through the host's window command, where the other modules only hand out
// a record and leave the opening to the host.
void LumikoMovieText::ShowPage() {
  Record record = PageParams();
  if (!host::RunAppCommand(host::kWindowFrameCommand, record)) return;
  // PageParams sets no "_page": the command puts the opened page there, so it must be read from
  // the very record that was passed in, not from a new one.
  const auto page = record["_page"].AsObject<host::Page>();
  if (!page) return;
  // The page's own lifetime holds the connection, so it need not be stored here and ends with the
  // page.
  page->WhileOpen().Keep(page->closed.Connect([] { host::MovieText::OnClose(); }));
}

void RegisterHostPageRecords(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("LumikoInventoryPage.PageParams",
                               [] { return LumikoInventoryPage::PageParams(); }));
  owner.Keep(
      filters.AddFilter("LumikoSkinPage.PageParams", [] { return LumikoSkinPage::PageParams(); }));
  owner.Keep(filters.AddFilter("LumikoSystemSettingsPage.PageParams",
                               [] { return LumikoSystemSettingsPage::PageParams(); }));
  owner.Keep(filters.AddFilter("LumikoChestPage.PageParams",
                               [] { return LumikoChestPage::PageParams(); }));
  owner.Keep(filters.AddFilter("LumikoBuilderPage.PageParams",
                               [] { return LumikoBuilderPage::PageParams(); }));
  owner.Keep(filters.AddFilter("LumikoEnterTextDialog.PageParams", [](Args arguments) {
    return LumikoEnterTextDialog::PageParams(arguments[0]);
  }));
  owner.Keep(filters.AddFilter("LumikoSystemSettingsPage.CheckBoxBackground", [](Args arguments) {
    LumikoSystemSettingsPage::CheckBoxBackground(arguments[0], arguments[1],
                                                 arguments[2].IsTruthy());
  }));
  // Goes by the host's name for the page rather than by the module's, and returns a plain true,
  // since the window is opened here and there is no record to hand back.
  owner.Keep(filters.AddFilter(host::MovieText::kPageName, [] {
    LumikoMovieText::ShowPage();
    return true;
  }));
}

}  // namespace tovimar::lumiko
