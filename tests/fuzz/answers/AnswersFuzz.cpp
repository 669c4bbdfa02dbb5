#include "Mod/Lumiko/cellar/Mail/Mail.h"
#include "engine/core/Fields.h"
#include "engine/data/Json.h"
#include "engine/net/Http.h"
#include "engine/runtime/State.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/fuzz/FuzzRuntime.h"

using namespace tovimar;
using namespace tovimar::lumiko;

// The education service's answer to the mail box, `{code, message, data}` with a row for each
// mail, as the client reads it: each row a mail that keeps the fields it does not know, the list
// sorted, the rewards merged and the titles and dates shown. A push of one such mail joins the
// list at its head.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const net::HttpResponse response{.status = 200, .body = std::string(fuzz::Text(data, size))};
  const Value answer = response.Data();
  fuzz::EnterRuntime();

  std::vector<MailRecord> mails;
  for (const Value& row : answer["data"].Items()) {
    auto mail = FromValue<MailRecord>(row);
    if (!mail) continue;
    const std::string written = json::Encode(ToValue(*mail));
    const auto again = FromValue<MailRecord>(ToValue(*mail));
    fuzz::Expect(again && json::Encode(ToValue(*again)) == written, "a mail reads as it was kept");
    (void)Mail::HandleTitle(mail->title);
    (void)Mail::GetDate(mail->send_time);
    mails.push_back(std::move(*mail));
  }
  const std::size_t count = mails.size();
  Mail::TableSort(mails);
  fuzz::Expect(mails.size() == count, "sorting keeps every mail");

  std::vector<const MailRecord*> all;
  std::size_t annexes = 0;
  for (const MailRecord& mail : mails) {
    all.push_back(&mail);
    annexes += mail.annexes.size();
  }
  fuzz::Expect(Mail::MergeRewards(all).size() <= annexes, "a row for each prop at most");

  auto& box = Use<Mail>();
  box.mailList.clear();
  box.todoLen = 0;
  box.OnMsg(Record{{"data", Record{{"action", "new_mail"}, {"data", answer["data"].At(0)}}}});
  fuzz::Expect(box.mailList.size() <= 1, "a push brings one mail");
  return 0;
}
