/*
 * Sends HTTP requests on a shared thread and brings their answers back to the state that asked.
 * Fetch and Download file the handlers in PendingCalls under a key, and the transfer's hooks post
 * that key to the state's mailbox, where Answer or Report looks the handlers up again.
 * FetchAndWait goes round the table and the mailbox and waits on a future instead.
 */
#include "engine/net/HttpClient.h"

#include <future>

#include "engine/core/Lifetime.h"
#include "engine/data/Json.h"
#include "engine/data/Secure.h"
#include "engine/data/Url.h"
#include "engine/net/detail/HttpThread.h"

namespace tovimar::net {
namespace {

using detail::HttpThread;
using detail::Transfer;

/// A state's unanswered requests. Their handlers stay here, so that they are called and destroyed
/// only on the state's own thread.
class PendingCalls {
 public:
  HttpCall Start(HttpRequest request, std::optional<fs::Path> file, ResponseHandler onResponse,
                 ProgressHandler onProgress) {
    const std::uint64_t key = ++lastKey_;
    const Mailbox mailbox = State::Current().GetMailbox();
    Transfer::Hooks hooks;
    // The hooks carry only the mailbox and the key, neither `this` nor a handler, so the other
    // thread never touches the table.
    hooks.onDone = [mailbox, key](HttpResponse response) {
      mailbox.Post(
          [key, response = std::move(response)] { Use<PendingCalls>().Answer(key, response); });
    };
    // Without a handler no progress is posted, which is why Report can call onProgress unchecked.
    if (onProgress) {
      hooks.onProgress = [mailbox, key](const DownloadProgress& progress) {
        mailbox.Post([key, progress] { Use<PendingCalls>().Report(key, progress); });
      };
    }
    const std::uint64_t id = thread_.Start(
        std::make_unique<Transfer>(std::move(request), std::move(file), std::move(hooks)));
    // Filing the call after the transfer has started is early enough: even an instant answer waits
    // in the mailbox until this thread is free to take it.
    calls_.emplace(key, Call{id, std::move(onResponse), std::move(onProgress)});
    return HttpCall(lifetime_.Bind([this, key] { Cancel(key); }));
  }

  std::size_t Count() const { return calls_.size(); }

 private:
  struct Call {
    std::uint64_t transferId;
    ResponseHandler onResponse;
    ProgressHandler onProgress;
    bool cancelled = false;
  };

  void Answer(std::uint64_t key, const HttpResponse& response) {
    // The entry leaves the table before the handler runs, so a handler may start requests, and
    // cancelling its own finds nothing. The key must be present, so a transfer may report its end
    // only once.
    const Call call = std::move(calls_.extract(key).mapped());
    if (!call.onResponse) return;
    if (call.cancelled) return call.onResponse({.error = std::string(HttpCall::kCancelled)});
    call.onResponse(response);
  }

  void Report(std::uint64_t key, const DownloadProgress& progress) const {
    if (const Call& call = calls_.at(key); !call.cancelled) call.onProgress(progress);
  }

  void Cancel(std::uint64_t key) {
    const auto found = calls_.find(key);
    if (found == calls_.end()) return;
    // The entry stays until Answer takes it, so the handler hears of the cancellation later and
    // not from inside this call. The flag wins even if a complete response is already in the
    // mailbox.
    found->second.cancelled = true;
    thread_.Cancel(found->second.transferId);
  }

  HttpThread& thread_ = Runtime::Current().Shared<HttpThread>();
  std::map<std::uint64_t, Call> calls_;
  std::uint64_t lastKey_ = 0;
  Lifetime lifetime_;
};

}  // namespace

void HttpRequest::SetJson(const Value& data) {
  body = json::Encode(data);
  headers.emplace("Content-Type", "application/json");
}

void HttpRequest::SetForm(const Record& fields) {
  body = url::BuildQuery(fields);
  headers.emplace("Content-Type", "application/x-www-form-urlencoded");
}

Result<> HttpRequest::SetMultipart(std::span<const FormPart> parts) {
  // A failed encoding returns before the request is changed. On success the old Content-Type is
  // overwritten, since the header has to name this very boundary.
  const std::string boundary = secure::RandomToken();
  auto encoded = EncodeMultipart(parts, boundary);
  if (!encoded) return encoded.GetError();
  body = std::move(*encoded);
  headers["Content-Type"] = "multipart/form-data; boundary=" + boundary;
  return {};
}

HttpCall Fetch(HttpRequest request, ResponseHandler onResponse) {
  return Use<PendingCalls>().Start(std::move(request), std::nullopt, std::move(onResponse), {});
}

HttpResponse FetchAndWait(HttpRequest request) {
  // Shared because std::function needs a copyable callable and a promise can only be moved. The
  // hook sets it directly, as a post to the blocked state would never be run.
  const auto promise = std::make_shared<std::promise<HttpResponse>>();
  auto answer = promise->get_future();
  Transfer::Hooks hooks{
      .onDone = [promise](HttpResponse response) { promise->set_value(std::move(response)); }};
  Runtime::Current().Shared<HttpThread>().Start(
      std::make_unique<Transfer>(std::move(request), std::nullopt, std::move(hooks)));
  return answer.get();
}

HttpCall Download(HttpRequest request, std::filesystem::path file, ResponseHandler onResponse,
                  ProgressHandler onProgress) {
  return Use<PendingCalls>().Start(std::move(request), fs::Resolve(file), std::move(onResponse),
                                   std::move(onProgress));
}

std::size_t PendingRequestCount() { return Use<PendingCalls>().Count(); }

}  // namespace tovimar::net
