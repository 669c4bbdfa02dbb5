/*
 * Works through a request's URLs one at a time, by download, web service call or plain fetch. Run
 * starts the next URL, and the reply comes back through Route to a Process method, which stores
 * and reports the result and calls Run again. The task manager's map decides whether a reply still
 * reaches the task. A failed download ends the whole task, while the other two kinds report the
 * failure and go on. URLs are released in order through a counter, so that finishing, giving up
 * and aborting each release just what is left.
 */
#include "common/webcache/CaptureTask.h"

#include "common/webcache/StoreFactory.h"
#include "common/webcache/TaskManager.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Utf8.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/State.h"

namespace tovimar::common {
namespace {

constexpr std::string_view kLogTag = "localserver";
/// With the unique id in front, a name stays within what file systems allow.
constexpr std::size_t kMaxNameBytes = 200;

bool IsSuccess(int status) { return status >= 200 && status < 300; }

std::string_view WithoutQuery(std::string_view url) { return url.substr(0, url.find('?')); }

// The query is cut first, so "list.asmx?op=1" counts as a web service.
bool IsWebService(std::string_view url) {
  return WithoutQuery(url).ends_with(".asmx") || WithoutQuery(url).ends_with(".ashx");
}

std::string FileNameOf(std::string_view url) {
  // Without a slash, rfind gives npos, and adding 1 wraps to 0, which keeps the whole text.
  url.remove_prefix(url.rfind('/') + 1);
  // "a/pic.png?v=2" gives "pic.png". The cut at the byte limit can split a character, hence the
  // repair.
  return utf8::Repair(url.substr(0, std::min(url.find_first_of("?#"), kMaxNameBytes)));
}

std::string Why(const net::HttpResponse& response) {
  return response.status == 0 ? response.error : fmt::format("status {}", response.status);
}

Value UrlReply(int status, Value data, const net::Headers& headers) {
  // `code` tells only whether there was a status at all: a 404 gives code 0 and rcode 404, no
  // connection gives 1 and 0.
  return Record{{"code", status == 0 ? 1 : 0},
                {"rcode", status},
                {"data", std::move(data)},
                {"headers", ToValue(headers)}};
}

/// However old it is.
std::optional<Value> StoredUrlReply(const std::string& url) {
  const auto store = Use<StoreFactory>().CreateStore({}, ServerType::UrlResources);
  const auto item = store ? store->GetItem(url) : std::nullopt;
  if (!item) return std::nullopt;
  log::Info(kLogTag, "however, a local version is found and returned");
  return std::make_optional<Value>(UrlReply(200, item->payload.data, item->payload.headers));
}

}  // namespace

std::shared_ptr<CaptureTask> CaptureTask::Create(std::shared_ptr<ResourceStore> store,
                                                 const CaptureRequest& request) {
  auto& tasks = Use<TaskManager>().tasks_;
  // Null when there is no store, the store is gone from the database or a task with this id is
  // already registered.
  if (!store || tasks.contains(request.id) || !store->StillExistsInDB()) return nullptr;
  return tasks[request.id] = std::make_shared<CaptureTask>(std::move(store), request);
}

CaptureTask::CaptureTask(std::shared_ptr<ResourceStore> store, CaptureRequest request)
    : store_(std::move(store)), request_(std::move(request)) {}

/// A network callback that reaches this task only while the manager has it.
template <typename Message>
auto CaptureTask::Route(void (CaptureTask::*handler)(const Message&)) const {
  // Captures the id and not the task, so a reply that arrives after Release is logged and dropped.
  return [id = request_.id, handler](const Message& message) {
    if (const auto task = Use<TaskManager>().GetTask(id)) return (*task.*handler)(message);
    log::Warn(kLogTag, "warning: task request_id : {} not found in task manager.", id);
  };
}

void CaptureTask::Run() {
  // A callback may have aborted the task just before a Process method calls this.
  if (isAborted_) return;
  // The index counts from 1, so with two URLs the third call finishes the task.
  if (++index_ > GetUrlCount()) {
    // Released before the notification, so the callback finds this task's id free again.
    Release();
    NotifyTaskComplete(true);
  } else if (request_.type == CaptureRequest::Type::Url) {
    call_ = net::Fetch(AuthorizedRequest(), Route(&CaptureTask::ProcessURLRequest_result));
  } else if (request_.type == CaptureRequest::Type::ByUrl && IsWebService(CurrentUrl())) {
    CallWebService();
  } else {
    StartDownload();
  }
}

// Sends no completion or Terminated message itself.
void CaptureTask::Abort() {
  isAborted_ = true;
  call_.Cancel();
  Release();
}

std::optional<std::string> CaptureTask::GetUrl(std::size_t index) const {
  // 0 and anything past the last URL give nothing.
  if (index == 0 || index > GetUrlCount()) return std::nullopt;
  return request_.urls[index - 1];
}

net::HttpRequest CaptureTask::AuthorizedRequest() const {
  net::HttpRequest request{.url = CurrentUrl()};
  const Authorizer& authorizer = request_.options.authorizer;
  // Without an authorizer, or when it returns nothing, the request goes out with no Authorization
  // header.
  if (const auto credentials = authorizer ? authorizer(request.url) : std::nullopt) {
    request.headers["Authorization"] = *credentials;
  }
  return request;
}

void CaptureTask::StartDownload() {
  call_ = net::Download(AuthorizedRequest(), TempFile(), Route(&CaptureTask::ProcessFile_result),
                        Route(&CaptureTask::ProcessFile_progress));
}

void CaptureTask::CallWebService() {
  // The query is dropped, as the arguments travel in `msg` as the JSON body. The authorizer isn't
  // asked here.
  net::HttpRequest request{.method = "POST", .url = std::string(WithoutQuery(CurrentUrl()))};
  request.SetJson(request_.options.msg);
  call_ = net::Fetch(std::move(request), Route(&CaptureTask::ProcessWS_result));
}

void CaptureTask::ProcessFile_progress(const net::DownloadProgress& progress) {
  NotifyUrlProgress(CurrentUrl(),
                    {.totalFileSize = progress.total, .currentFileSize = progress.received});
}

void CaptureTask::ProcessFile_result(const net::HttpResponse& response) {
  const auto item = KeepDownload(response);
  if (!item) {
    log::Warn(kLogTag, "cannot download {}: {}", WithoutQuery(CurrentUrl()), item.Message());
    return GiveUp();
  }
  Store(*item);
  // Comes before the callbacks: if one of them aborts, Release hands back all remaining URLs, and
  // a release after that would index past the end.
  ReleaseCurrentUrl();
  const auto size = item->payload.data["totalFileSize"].AsInteger();
  NotifyUrlProgress(CurrentUrl(), {.state = DownloadState::Complete,
                                   .totalFileSize = size,
                                   .currentFileSize = size.value_or(0),
                                   .headers = response.headers,
                                   .statusDescription = response.statusText});
  NotifyUrlComplete(*item);
  Run();
}

void CaptureTask::ProcessWS_result(const net::HttpResponse& response) {
  // A failed call gives nil, which is still reported to the caller but not stored.
  const Value answer = IsSuccess(response.status) ? response.Data() : Value();
  if (answer.IsNil()) {
    log::Warn(kLogTag, "{} returns an error msg: {}", WithoutQuery(CurrentUrl()), Why(response));
  } else {
    // The store gets JSON text, while the callback gets the decoded value.
    Store({.entry = {.url = CurrentUrl()}, .payload = {.data = json::Encode(answer)}});
  }
  ReleaseCurrentUrl();
  NotifyUrlComplete(answer);
  Run();
}

void CaptureTask::ProcessURLRequest_result(const net::HttpResponse& response) {
  ReleaseCurrentUrl();
  const Value reply = UrlReply(response.status, response.body, response.headers);
  if (response.status != 200) {
    log::Warn(kLogTag, "warning: cannot connect {} code={}, rcode={}.", WithoutQuery(CurrentUrl()),
              reply["code"].ToString(), response.status);
    // A stored copy replaces the failure and reads as a 200 reply. Without one, the caller sees
    // the failed reply itself.
    NotifyUrlComplete(StoredUrlReply(CurrentUrl()).value_or(reply));
  } else if (NotifyUrlComplete(reply)) {
    Store({.entry = {.url = CurrentUrl()},
           .payload = {.headers = response.headers, .data = response.body}});
  }
  Run();
}

Result<CacheItem> CaptureTask::KeepDownload(const net::HttpResponse& response) {
  if (!IsSuccess(response.status)) return Error{Why(response)};
  const auto folder = store_->GetDataDir();
  if (!folder) return Fail("error: failed creating server directory in capture task.");

  // A URL keeps its file's name, so that a store holds one file for each.
  const auto earlier = store_->GetItemInfo(CurrentUrl());
  // An earlier file is reused only if it lies inside this store's folder; otherwise the download
  // gets a new name there.
  const bool hasFile = earlier && fs::IsInside(*folder, earlier->payload.cachedFilepath);
  const Result<fs::Path> file =
      hasFile ? fs::Path(earlier->payload.cachedFilepath)
              : fs::Confine(*folder, Use<Random>().Uuid() + '-' + FileNameOf(CurrentUrl()));
  if (!file) return file.GetError();
  // The download reaches the store's folder only after it succeeded, and its size is read at the
  // new place.
  if (auto moved = fs::Move(TempFile(), *file); !moved) return moved.GetError();

  CachePayload payload{
      .data = Record{{"totalFileSize", fs::Stat(*file).value_or(fs::FileInfo()).size}},
      .cachedFilepath = file->string()};
  // Only HTML pages keep their headers and status text with the stored file.
  if (text::Contains(net::HeaderValue(response.headers, "Content-Type"), "text/html")) {
    payload.headers = response.headers;
    payload.statusLine = response.statusText;
  }
  return CacheItem{.entry = {.url = CurrentUrl()}, .payload = std::move(payload)};
}

void CaptureTask::Store(const CacheItem& item) { store_->PutItem(item); }

std::string CaptureTask::TempFile() const {
  // Request 7 with its second URL gives "7-2.dat". The name depends on the index, so the file has
  // to be moved before Run advances it.
  return fmt::format("temp/tempdownloads/{}-{}.dat", request_.id, index_);
}

void CaptureTask::ReleaseCurrentUrl() {
  Use<TaskManager>().ReleaseUrl(request_.urls[releasedUrls_++]);
}

void CaptureTask::Release() {
  while (releasedUrls_ < request_.urls.size()) ReleaseCurrentUrl();
  // The map may hold the last reference, and callers go on using members after this, so the task
  // is handed to DestroyLater before it is erased.
  DestroyLater(shared_from_this());
  Use<TaskManager>().tasks_.erase(request_.id);
}

void CaptureTask::GiveUp() {
  Release();
  // Starts at the current URL: if the second of three fails, the second and third are reported as
  // Terminated.
  for (std::size_t i = index_; i <= GetUrlCount(); ++i) {
    NotifyUrlProgress(request_.urls[i - 1], {.state = DownloadState::Terminated});
  }
  NotifyTaskComplete(false);
}

void CaptureTask::NotifyUrlProgress(const std::string& url, const DownloadMessage& message) const {
  request_.options.callbackProgressFunc(message, request_.options.ContextFor(url));
}

// False when nobody was told or the answer ended up nil. A cache item always counts as an answer.
bool CaptureTask::NotifyUrlComplete(CaptureAnswer answer) const {
  const CaptureOptions& options = request_.options;
  if (!options.callbackFunc || isAborted_) return false;
  if (options.funcMsgTranslator) answer = options.funcMsgTranslator(std::move(answer));
  options.callbackFunc(answer, options.ContextFor(CurrentUrl()));
  const Value* reply = std::get_if<Value>(&answer);
  return !reply || !reply->IsNil();
}

void CaptureTask::NotifyTaskComplete(bool success) const {
  // The context is passed as it is, so it is nil when none was set; no URL takes its place.
  request_.options.OnTaskComplete(success, request_.options.callbackContext);
}

}  // namespace tovimar::common
