/*
 * Times two mail box operations on the same generated list, inside a runtime with a temporary data
 * folder. The list is built once, outside the timers, and each timed run begins by copying it, so
 * no run sees what an earlier one did to its mails; that copy is part of both figures.
 */
#include <filesystem>

#include <unistd.h>

#include "Mod/Lumiko/cellar/Mail/Mail.h"
#include "bench/support/Report.h"
#include "engine/core/ScopeExit.h"
#include "engine/runtime/Runtime.h"

// The mail box of the HUD at 1,000 mails: sorting them, and claiming them all. The claim is
// measured up to its request, whose answer takes the service's time, not the client's.

namespace {

using namespace tovimar;

constexpr int kMails = 1000;
constexpr double kTargetMs = 50;

std::vector<lumiko::MailRecord> Mails() {
  std::vector<lumiko::MailRecord> mails;
  for (int i = 0; i < kMails; ++i) {
    List annexes;
    for (int prop = 0; prop < 3; ++prop) {
      annexes.emplace_back(Record{{"prop_id", (i + prop) % 40},
                                  {"prop_num", 1 + prop},
                                  {"prop_icon_url", "lumiko/image/prop.png"},
                                  {"prop_category_id", prop == 2 ? "skin" : "prop"},
                                  {"item_path", "lumiko/model/LX.x"},
                                  {"item_name", "皮肤"}});
    }
    // Every third mail has status 0 and every second annex_status 0, so both are 0 in every sixth.
    // Days, hours and minutes cycle separately, which keeps send times out of list order: mail 61
    // gets day 06 at 13:01. The pattern repeats after 840 mails, so mails 0 and 840 share a time
    // and the sort meets ties.
    mails.push_back(
        {.user_mail_id = i,
         .status = i % 3 == 0 ? 0 : 1,
         .annex_status = i % 2,
         .send_time = fmt::format("2026-12-{:02} {:02}:{:02}:00", 1 + i % 28, i % 24, i % 60),
         .title = "寒假活动奖励邮件",
         .content = "恭喜你完成了寒假的全部课程",
         .annexes = std::move(annexes)});
  }
  return mails;
}

}  // namespace

int main() {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("tovimar-bench-hud-mail-" + std::to_string(getpid()));
  // Declared before the runtime, so it runs after the runtime is destroyed, and also when an
  // exception leaves main after this point and is caught.
  const ScopeExit removeFolder([&] { std::filesystem::remove_all(folder); });
  // Nothing listens there: the claim's request fails after the measurement.
  Runtime runtime(
      Environment{.dataFolder = folder,
                  .assetFolder = DefaultAssetFolder(),
                  .settings = {{"lumikoenv", "LOCAL"}, {"lumiko_url", "http://127.0.0.1:1"}}});
  const State::Scope scope(runtime.Main());
  lumiko::Mail& mail = Use<lumiko::Mail>();
  const std::vector<lumiko::MailRecord> mails = Mails();

  const double sort = bench::SteadyMilliseconds([&] {
    // TableSort works on the list it is given, so it gets a copy and the next run starts unsorted
    // again.
    std::vector<lumiko::MailRecord> list = mails;
    lumiko::Mail::TableSort(list);
  });
  bench::AtMost("mail sort of 1,000 mails", sort, kTargetMs, "ms");

  const double claim = bench::SteadyMilliseconds([&] {
    mail.mailList = mails;
    mail.ReceiveAll();
  });
  bench::AtMost("mail claim-all of 1,000 mails", claim, kTargetMs, "ms");
  return 0;
}
