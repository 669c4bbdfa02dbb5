#include "Mod/Lumiko/cellar/Mail/Mail.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <regex>

#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/core/Text.h"
#include "engine/runtime/Time.h"
#include "host/core/Filters.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "Mail";
/// The HUD's table of operations, which answers under its module's path.
constexpr char kHud[] = "Mod/Lumiko/cellar/Common/TouchMiniButtons/Main";
constexpr std::size_t kTitleLength = 6;
/// How often the list is asked for, after a claim without an answer, while the service is away.
constexpr std::chrono::seconds kReloadEvery{30};

struct Parsed {
  std::string year, month, day, hour, minute, second;
};

std::optional<Parsed> ParseTime(std::string_view time) {
  static const std::regex kTime(R"(^\s*(\d+)-(\d+)-(\d+)\s*(\d+):(\d+):(\d+)\s*$)");
  std::cmatch match;
  if (!std::regex_match(time.begin(), time.end(), match, kTime)) return std::nullopt;
  return Parsed{match[1], match[2], match[3], match[4], match[5], match[6]};
}

/// Calls the HUD's operation of that name, when the HUD is there.
Value Hud(std::string_view operation) {
  if (!Use<host::Filters>().HasFilter(kHud)) return {};
  const Value table = host::ApplyFilters(kHud);
  const Value& call = table[operation];
  return call.IsFunction() ? call.Call() : Value();
}

bool Succeeded(int status) { return status >= 200 && status < 300; }

Value MailRow(const MailRecord& mail, const Value& selected) {
  return Record{{"id", mail.user_mail_id},
                {"title", Mail::HandleTitle(mail.title)},
                {"date", Mail::GetDate(mail.send_time)},
                {"isNew", mail.status == MailRecord::kUnread},
                {"hasGift", !mail.annexes.empty()},
                {"selected", mail.user_mail_id == selected}};
}

/// The currencies by id; other props go by their number.
std::string PropName(const Value& annex) {
  if (const auto name = annex["item_name"].ToText()) return *name;
  static constexpr std::pair<std::int64_t, std::string_view> kCurrencies[] = {
      {1, "金币"}, {2, "点券"}, {3, "澜苔星"}, {4, "课程券"}};
  const auto id = annex["prop_id"].ToInteger();
  for (const auto& [currency, name] : kCurrencies) {
    if (id == currency) return L(name);
  }
  return L("道具{}", annex["prop_id"].TextOr());
}

List RewardRows(const List& annexes) {
  List rows;
  for (const Value& annex : annexes) {
    rows.emplace_back(Record{{"thumbnail", annex["prop_icon_url"].TextOr()},
                             {"name", PropName(annex)},
                             {"count", fmt::format("x{}", annex["prop_num"].TextOr())}});
  }
  return rows;
}

}  // namespace

void Mail::Init(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter("Mod.Lumiko.HUD.ClickEmail", [] { Use<Mail>().ShowPage(); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.Mail.TodoLen", [] { return Use<Mail>().todoLen; }));
}

void Mail::StaticInit() {
  log::Info(kTag, "Mail StaticInit");
  GetMailList();
}

void Mail::GetMailList() {
  const api::Response answer = api::SendAndWait({.url = "/mails"});
  listMissing = !Succeeded(answer.status);
  TakeList(listMissing ? Value() : answer.data["data"]);
  GetTodoCount();
  // A list that did not come is no empty box: it is asked for again once the service answers.
  if (listMissing) ReloadWhenBack();
}

void Mail::TakeList(const Value& rows) {
  mailList.clear();
  for (const Value& row : rows.Items()) {
    auto mail = FromValue<MailRecord>(row);
    if (!mail) continue;
    // The service never takes a claim back: one made since this list was made still holds.
    if (std::ranges::find(claimedHere_, mail->user_mail_id) != claimedHere_.end()) {
      mail->status = MailRecord::kRead;
      mail->annex_status = MailRecord::kClaimed;
    }
    mailList.push_back(std::move(*mail));
  }
}

void Mail::ReloadWhenBack() {
  reloadFor_ = Use<host::UserRecord>().id;
  reload_.Start(
      [this] {
        if (Use<host::UserRecord>().id != reloadFor_) return reload_.Stop();
        AskList();
      },
      kReloadEvery);
}

void Mail::AskList() {
  // A list read by the service before a change that it has not answered yet would undo that
  // change here: it is asked for once the changes have answered.
  if (listAsking_ || changing_ > 0) {
    listWanted_ = true;
    return;
  }
  listAsking_ = true;
  listStale_ = false;
  listWanted_ = false;
  // No press asks for it: the failure that made it needed has been told.
  api::Send({.url = "/mails", .quiet = true}, lifetime_.Bind([this](const api::Response& answer) {
    listAsking_ = false;
    if (Use<host::UserRecord>().id != reloadFor_) return;
    if (Succeeded(answer.status) && std::exchange(listStale_, false)) {
      // Read before a delete or a claim that went out meanwhile: the next one is asked for.
      listWanted_ = true;
    } else {
      // A refusal is an answer too: asking again would hear the same.
      if (answer.status != 0 && answer.status < 500) reload_.Stop();
      if (Succeeded(answer.status)) TakeReloaded(answer.data["data"]);
    }
    AskListIfWanted();
  }));
}

void Mail::AskListIfWanted() {
  if (listWanted_ && !listAsking_ && changing_ == 0) AskList();
}

void Mail::TakeReloaded(const Value& rows) {
  listMissing = false;
  TakeList(rows);
  TableSort(mailList);
  // The mail being read stays in the pane, as the service has it now.
  const MailRecord* shown = defaultValue ? Find(defaultValue->user_mail_id) : nullptr;
  if (shown) {
    defaultValue = *shown;
  } else {
    SelectFirst();
  }
  AfterChange();
}

void Mail::Change(api::RequestConfig request, std::function<void(const api::Response&)> then) {
  ++changing_;
  if (listAsking_) listStale_ = true;
  api::Send(std::move(request),
            lifetime_.Bind([this, then = std::move(then)](const api::Response& answer) {
              --changing_;
              if (then) then(answer);
              AskListIfWanted();
            }));
}

void Mail::GetTodoCount() {
  todoLen = std::ranges::count_if(mailList, &MailRecord::NeedsUser);
  tips = listMissing ? L("邮件暂时获取不到，请稍后再试") : L("当前有{}封待处理的邮件", todoLen);
}

void Mail::Clear() {
  // Answers still on their way belong to the user who signed out: the next one gets none of them.
  lifetime_.Reset();
  deleteFlag = true;
  reload_.Stop();
  changing_ = 0;
  listAsking_ = listStale_ = listWanted_ = false;
  listMissing = false;
  claimedHere_.clear();
  mailList.clear();
  defaultValue.reset();
  rewardList.clear();
  GetTodoCount();
  mailPage.CloseWindow();
}

MailRecord* Mail::Find(const Value& id) {
  const auto found = std::ranges::find(mailList, id, &MailRecord::user_mail_id);
  return found == mailList.end() ? nullptr : &*found;
}

void Mail::SelectFirst() {
  defaultValue = mailList.empty() ? std::nullopt : std::optional(mailList.front());
}

void Mail::AfterChange() {
  GetTodoCount();
  RefreshCategoryPage();
  RefreshPage();
}

void Mail::MakeBadges() {
  if (!Status.empty()) return;
  const auto badge = [](std::string_view title, std::string_view sprite, int width, int height) {
    return Record{{"title", L(std::string(title))},
                  {"background", atlas::GetIconUrl("mail", sprite)},
                  {"width", width},
                  {"height", height}};
  };
  Status = {Record{}, badge("已读", "mail_tab_read.png", 82, 53),
            badge("新", "mail_tab_new.png", 82, 53), badge("道具", "mail_icon_gift.png", 50, 46)};
}

const Record& Mail::GetStatus(std::int64_t status) const {
  static const Record kEmpty;
  if (Status.size() < 3) return kEmpty;
  if (status == MailRecord::kUnread) return Status[2];
  if (status == MailRecord::kRead) return Status[1];
  return Status[0];
}

void Mail::ShowPage() {
  ShowMailPage = true;
  MakeBadges();
  TableSort(mailList);
  SelectFirst();
  mailPage.CloseWindow();
  mailPage = AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kMailPage, 30, "Mail"));
  const auto page = mailPage.GetPage();
  if (!page) return;
  page->OnRefresh(lifetime_.Bind([this, weak = std::weak_ptr(page)] {
    if (const auto open = weak.lock()) Fill(*open);
  }));
  page->On("select", [this](Args arguments) {
    HandleStatus(arguments[0]);
    RefreshPage();
  });
  page->On("delete_one", [this] {
    if (defaultValue) Delete(defaultValue->user_mail_id);
  });
  page->On("receive_one", [this] {
    if (defaultValue) ClickReceive(defaultValue->user_mail_id);
  });
  // Both act on the service's mails as a whole: not while the list is not known.
  page->On("delete_all", [this] {
    if (!listMissing) ConfirmDeleteAll();
  });
  page->On("receive_all", [this] {
    if (!listMissing) ReceiveAll();
  });
  Fill(*page);
}

void Mail::Fill(host::Page& page) const {
  const Value selected = defaultValue ? defaultValue->user_mail_id : Value();
  List rows;
  for (const MailRecord& mail : mailList) rows.push_back(MailRow(mail, selected));
  const bool shown = defaultValue.has_value();
  page.SetValues({{"mailRows", std::move(rows)},
                  {"tips", tips},
                  {"empty", mailList.empty()},
                  {"list_missing", listMissing},
                  {"shown", shown},
                  {"mail_title", shown ? defaultValue->title : ""},
                  {"mail_content", shown ? HandleContent(defaultValue->content) : ""},
                  {"mail_date", shown ? GetDate(defaultValue->send_time) : ""},
                  {"annexRows", shown ? RewardRows(defaultValue->annexes) : List()},
                  {"can_claim", shown && defaultValue->annex_status == MailRecord::kUnclaimed},
                  {"claimed", shown && defaultValue->annex_status == MailRecord::kClaimed}});
}

void Mail::RefreshPage() const {
  if (!ShowMailPage) return;
  if (const auto page = mailPage.GetPage()) Fill(*page);
}

void Mail::RefreshCategoryPage() const { Hud("show_category_top_ui"); }

std::optional<MailRecord> Mail::HandleStatus(const Value& id) {
  for (MailRecord& mail : mailList) {
    if (mail.user_mail_id == id) mail.status = MailRecord::kRead;
  }
  GetTodoCount();
  RefreshCategoryPage();
  Change({.method = "POST", .url = fmt::format("/mails/read/{}", id.TextOr()), .data = Record{}},
         {});
  const MailRecord* mail = Find(id);
  defaultValue = mail ? std::optional(*mail) : std::optional(MailRecord{});
  return mail ? std::optional(*mail) : std::nullopt;
}

void Mail::Delete(Value id) {
  if (!deleteFlag || id.IsNil()) return;
  const MailRecord* mail = Find(id);
  // An unread mail stays in the list, so the service must keep it too.
  const bool removed = mail && mail->status == MailRecord::kRead;
  std::vector<MailRecord> gone;
  if (removed) {
    gone.push_back(*mail);
    std::erase_if(mailList, [&](const MailRecord& m) { return m.user_mail_id == id; });
  }
  SelectFirst();
  AfterChange();
  if (!removed) return;
  deleteFlag = false;
  Change({.method = "DELETE", .url = fmt::format("/mails/delete/{}", id.TextOr())},
         [this, gone = std::move(gone)](const api::Response& answer) {
           deleteFlag = true;
           if (!Succeeded(answer.status)) NotDeleted(answer, gone, true);
         });
}

void Mail::NotDeleted(const api::Response& answer, const std::vector<MailRecord>& mails,
                      bool show) {
  // A mail the service no longer has is gone all the same.
  if (answer.status == 404) return;
  TellRefusal(answer);
  // Without an answer the service may have deleted it all the same: its list settles which.
  if (answer.status == 0) ReloadWhenBack();
  for (const MailRecord& mail : mails) {
    if (!Find(mail.user_mail_id)) mailList.push_back(mail);
  }
  TableSort(mailList);
  const MailRecord* shown = nullptr;
  if (show && !mails.empty()) shown = Find(mails.front().user_mail_id);
  if (!shown && defaultValue) shown = Find(defaultValue->user_mail_id);
  if (shown) {
    defaultValue = *shown;
  } else {
    SelectFirst();
  }
  AfterChange();
}

void Mail::ConfirmDeleteAll() {
  ConfirmDeleteAllPage =
      AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kConfirmPage, 31, "MailConfirm"));
  const auto page = ConfirmDeleteAllPage.GetPage();
  if (!page) return;
  const std::weak_ptr<host::Page> weak = page;
  page->On("confirm_delete_all", [this, weak] {
    if (const auto open = weak.lock()) open->CloseWindow();
    DeleteAll();
  });
}

void Mail::DeleteAll() {
  const auto finished = [](const MailRecord& mail) {
    return mail.status == MailRecord::kRead && (mail.annex_status == MailRecord::kClaimed ||
                                                mail.annex_status == MailRecord::kNoReward);
  };
  std::vector<MailRecord> gone;
  std::ranges::copy_if(mailList, std::back_inserter(gone), finished);
  std::erase_if(mailList, finished);
  SelectFirst();
  AfterChange();
  // Mails the service did not delete come back to the list, as it still holds them.
  Change({.method = "DELETE", .url = "/mails/delete-all"},
         [this, gone = std::move(gone)](const api::Response& answer) {
           if (!Succeeded(answer.status)) NotDeleted(answer, gone, false);
         });
}

void Mail::TellRefusal(const api::Response& answer) {
  // A request that got no answer, or a fault of the server, has been told of by the request
  // itself, in one notice.
  if (answer.status != 0 && answer.status < 500) {
    Utils::Toast(answer.data["message"].ToText().value_or(L(api::kUnreachableNotice)),
                 host::kNoticeRed);
  }
}

void Mail::Refused(const api::Response& answer, const std::vector<Marks>& marks) {
  // The rewards are still there to claim, and the child is told why nothing came.
  TellRefusal(answer);
  // Without an answer the service may have made the claim all the same.
  if (answer.status == 0) {
    CommonFunc::GetServerMoneyWhenBack();
    ReloadWhenBack();
  }
  Restore(marks);
  // A refusal may come of a claim made already, on another device or by a claim whose answer was
  // lost: the list as the service has it settles which rewards are still to claim.
  if (answer.status != 0 && answer.status < 500) {
    reloadFor_ = Use<host::UserRecord>().id;
    AskList();
  }
}

void Mail::Restore(const std::vector<Marks>& marks) {
  for (const Marks& mark : marks) {
    std::erase(claimedHere_, mark.id);
    for (MailRecord& mail : mailList) {
      if (mail.user_mail_id != mark.id) continue;
      mail.status = mark.status;
      mail.annex_status = mark.annex_status;
    }
    if (defaultValue && defaultValue->user_mail_id == mark.id) {
      defaultValue->status = mark.status;
      defaultValue->annex_status = mark.annex_status;
    }
  }
  AfterChange();
}

void Mail::ClickReceive(const Value& id) {
  const MailRecord* found = Find(id);
  // A reward marked claimed is on its way already: a second press would claim it again.
  if (!found || found->annex_status != MailRecord::kUnclaimed) return;
  const MailRecord mail = *found;
  rewardList = mail.annexes;
  const std::vector<Marks> before = {{mail.user_mail_id, mail.status, mail.annex_status}};
  claimedHere_.push_back(id);
  for (MailRecord& each : mailList) {
    if (each.user_mail_id != id) continue;
    each.status = MailRecord::kRead;
    each.annex_status = MailRecord::kClaimed;
  }
  if (defaultValue && defaultValue->user_mail_id == id) defaultValue = *Find(id);
  // Its 领取 greys at once, and the count of mails to see to leaves it out.
  AfterChange();
  Change({.method = "POST", .url = fmt::format("/mails/receive/{}", id.TextOr()), .data = Record{}},
         [this, before](const api::Response& answer) {
           // A refused claim must not show as received.
           if (!Succeeded(answer.status)) return Refused(answer, before);
           AfterChange();
           ReceivedAward();
           RefreshMoneyPage(answer.data["data"]);
         });
}

List Mail::MergeRewards(const std::vector<const MailRecord*>& mails) {
  List merged;
  for (const MailRecord* mail : mails) {
    for (const Value& annex : mail->annexes) {
      const auto row = std::ranges::find_if(
          merged, [&](const Value& each) { return each["prop_id"] == annex["prop_id"]; });
      if (row != merged.end()) {
        row->Set("prop_num", SaturatingAdd((*row)["prop_num"].ToInteger().value_or(0),
                                           annex["prop_num"].ToInteger().value_or(0)));
        continue;
      }
      Record added{{"prop_id", annex["prop_id"]},
                   {"prop_num", annex["prop_num"]},
                   {"prop_icon_url", annex["prop_icon_url"]},
                   {"prop_category_id", annex["prop_category_id"]}};
      if (annex["prop_category_id"] == Value("skin")) {
        added.Set("item_path", annex["item_path"]);
        added.Set("item_name", annex["item_name"]);
      }
      merged.emplace_back(std::move(added));
    }
  }
  return merged;
}

void Mail::ReceiveAll() {
  std::vector<const MailRecord*> claimable;
  std::vector<Marks> before;
  for (MailRecord& mail : mailList) {
    if (mail.annexes.empty() || mail.annex_status != MailRecord::kUnclaimed) continue;
    claimable.push_back(&mail);
    before.push_back({mail.user_mail_id, mail.status, mail.annex_status});
  }
  List merged = MergeRewards(claimable);
  for (const Marks& mark : before) {
    claimedHere_.push_back(mark.id);
    MailRecord* mail = Find(mark.id);
    mail->annex_status = MailRecord::kClaimed;
    mail->status = MailRecord::kRead;
    if (defaultValue && defaultValue->user_mail_id == mark.id) defaultValue = *mail;
  }
  // As for a single claim: the mail shown takes no claim while they are on their way.
  AfterChange();
  Change({.method = "POST", .url = "/mails/receive-all", .data = Record{}},
         [this, before, merged](const api::Response& answer) {
           if (!Succeeded(answer.status)) return Refused(answer, before);
           if (merged.empty()) return;
           rewardList = merged;
           AfterChange();
           ReceivedAward();
           RefreshMoneyPage(answer.data["data"]);
         });
}

void Mail::ReceivedAward() {
  ReceivedAwardPage =
      AdaptWindow::QuickWindow(ShowRecord::FullCanvas(kRewardPage, 31, "MailReward"));
  if (const auto page = ReceivedAwardPage.GetPage()) {
    page->SetValue("rewardRows", RewardRows(rewardList));
  }
}

void Mail::RefreshMoneyPage(const Value& answer) {
  // The service has credited the rewards as it marked the mail claimed: its wallet is the one
  // shown, and the money bar opens again on it. Adding them here as well would count them twice.
  CommonFunc::TakeServerMoney(answer, {}, CommonFunc::MoneyBar::WhileOpen);
}

std::string Mail::HandleTitle(std::string_view title) {
  return CommonFunc::ShortTitle(title, kTitleLength);
}

std::string Mail::GetDate(std::string_view time) {
  const auto parsed = ParseTime(time);
  if (!parsed) return {};
  return fmt::format("{}年{}月{}日 {}时{}分{}秒", parsed->year, parsed->month, parsed->day,
                     parsed->hour, parsed->minute, parsed->second);
}

std::optional<std::int64_t> Mail::TranslateTime(std::string_view time) {
  const auto parsed = ParseTime(time);
  if (!parsed) return std::nullopt;
  const auto number = [](const std::string& digits) {
    return static_cast<int>(text::ParseInteger(digits).value_or(0));
  };
  std::tm local{};
  local.tm_year = number(parsed->year) - 1900;
  local.tm_mon = number(parsed->month) - 1;
  local.tm_mday = number(parsed->day);
  local.tm_hour = number(parsed->hour);
  local.tm_min = number(parsed->minute);
  local.tm_sec = number(parsed->second);
  local.tm_isdst = -1;
  return FromLocalTime(local);
}

void Mail::TableSort(std::vector<MailRecord>& list) {
  if (list.size() < 2) return;
  struct Key {
    std::int64_t status;
    bool unclaimedFirst;
    /// None sorts after every time.
    std::optional<std::int64_t> time;
  };
  std::vector<std::pair<Key, std::size_t>> keys;
  keys.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const MailRecord& mail = list[i];
    keys.push_back(
        {{mail.status, mail.annex_status != MailRecord::kUnclaimed, TranslateTime(mail.send_time)},
         i});
  }
  // Read mails split by their reward; unread ones are one group whatever their reward.
  const auto before = [](const Key& a, const Key& b) {
    if (a.status != b.status) return a.status < b.status;
    if (a.status != MailRecord::kUnread && a.unclaimedFirst != b.unclaimedFirst) {
      return !a.unclaimedFirst;
    }
    if (a.time.has_value() != b.time.has_value()) return a.time.has_value();
    return a.time.value_or(0) > b.time.value_or(0);
  };
  std::ranges::stable_sort(keys,
                           [&](const auto& a, const auto& b) { return before(a.first, b.first); });
  std::vector<MailRecord> sorted;
  sorted.reserve(list.size());
  for (const auto& [key, index] : keys) sorted.push_back(std::move(list[index]));
  list = std::move(sorted);
}

void Mail::TableSortByTime(std::vector<MailRecord>& list) {
  std::vector<std::pair<std::optional<std::int64_t>, std::size_t>> keys;
  keys.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i)
    keys.emplace_back(TranslateTime(list[i].send_time), i);
  std::ranges::stable_sort(keys, [](const auto& a, const auto& b) {
    if (a.first.has_value() != b.first.has_value()) return a.first.has_value();
    return a.first.value_or(0) > b.first.value_or(0);
  });
  std::vector<MailRecord> sorted;
  sorted.reserve(list.size());
  for (const auto& [time, index] : keys) sorted.push_back(std::move(list[index]));
  list = std::move(sorted);
}

void Mail::TableSortByStatus(std::vector<MailRecord>& list) {
  std::ranges::stable_sort(list, std::less<>(), &MailRecord::status);
}

void Mail::TableSortByAnnexStatus(std::vector<MailRecord>& list) {
  std::ranges::stable_sort(list, std::less<>(), &MailRecord::annex_status);
}

void Mail::OnMsg(const Value& msg) {
  const Value& data = msg["data"];
  if (!data.IsRecord() || data["action"] != Value("new_mail")) return;
  auto mail = FromValue<MailRecord>(data["data"]);
  if (!mail) return;
  mailList.insert(mailList.begin(), std::move(*mail));
  if (mailList.size() == 1) defaultValue = mailList.front();
  ++todoLen;
  tips = listMissing ? L("邮件暂时获取不到，请稍后再试") : L("当前有{}封待处理的邮件", todoLen);
  RefreshCategoryPage();
  RefreshPage();
}

}  // namespace tovimar::lumiko
