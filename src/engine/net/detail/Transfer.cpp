#include "engine/net/detail/Transfer.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/data/Url.h"

namespace tovimar::net::detail {
namespace {

constexpr long kMaxRedirects = 10;
constexpr std::size_t kMaxHeaders = 1000;
constexpr std::chrono::milliseconds kProgressPeriod{100};
constexpr std::string_view kPunctuation = R"(!"#$%&'()*+,/:;<=>?@[\]^`{|})";

bool IsToken(std::string_view method) {
  return !method.empty() &&
         std::ranges::all_of(method, [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool IsOnThisMachine(std::string_view address) {
  const auto parts = url::Parse(address);
  return parts && (parts->host == "localhost" || IsLoopback(parts->host));
}

}  // namespace

Transfer::Transfer(HttpRequest request, std::optional<fs::Path> file, Hooks hooks)
    : request_(std::move(request)), path_(std::move(file)), hooks_(std::move(hooks)) {}

Result<CURL*> Transfer::Prepare() {
  request_.method = text::ToUpper(request_.method);
  if (!IsToken(request_.method)) return Fail("the method is not a word");
  if (!AreSendable(request_.headers)) return Fail("a header cannot be sent");
  easy_.reset(curl_easy_init());
  if (!easy_) return Fail("out of memory");

  const std::string address = url::Encode(request_.url, kPunctuation);
  Set(CURLOPT_URL, address.c_str());
  Set(CURLOPT_PROTOCOLS_STR, "http,https");
  Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  Set(CURLOPT_FOLLOWLOCATION, request_.followRedirects ? 1L : 0L);
  Set(CURLOPT_MAXREDIRS, kMaxRedirects);
  if (IsOnThisMachine(address)) Set(CURLOPT_PROXY, "");
  Set(CURLOPT_NOSIGNAL, 1L);
  Set(CURLOPT_ERRORBUFFER, errorText_);
  // A file is stored as it is served, even where it is labelled as compressed.
  if (!path_) Set(CURLOPT_ACCEPT_ENCODING, "");

  const long stall = request_.stallTimeout.count();
  Set(CURLOPT_CONNECTTIMEOUT, stall);
  Set(CURLOPT_LOW_SPEED_TIME, stall);
  Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  if (request_.timeout) Set(CURLOPT_TIMEOUT_MS, std::max<long>(request_.timeout->count(), 1));

  Set(CURLOPT_HEADERFUNCTION, &Forward<&Transfer::OnHeaderLine>);
  Set(CURLOPT_HEADERDATA, this);
  Set(CURLOPT_WRITEFUNCTION, &Forward<&Transfer::OnBody>);
  Set(CURLOPT_WRITEDATA, this);
  SetMethodAndBody();
  SetHeaders();
  return easy_.get();
}

void Transfer::SetMethodAndBody() {
  const std::string& method = request_.method;
  if (method == "HEAD") return Set(CURLOPT_NOBODY, 1L);

  const bool hasBody =
      !request_.body.empty() || method == "POST" || method == "PUT" || method == "PATCH";
  if (hasBody) {
    Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    Set(CURLOPT_POSTFIELDS, request_.body.data());
  }
  if (method == (hasBody ? "POST" : "GET")) return;
  Set(CURLOPT_CUSTOMREQUEST, method.c_str());
  // libcurl keeps such a method across a redirect, so it must keep the body too.
  Set(CURLOPT_POSTREDIR, long{CURL_REDIR_POST_ALL});
}

void Transfer::SetHeaders() {
  const auto add = [this](const std::string& line) {
    headerList_.reset(curl_slist_append(headerList_.release(), line.c_str()));
  };
  request_.headers.erase("Content-Length");
  for (const auto& [name, value] : request_.headers) {
    add(value.empty() ? name + ';' : fmt::format("{}: {}", name, value));
  }
  // A name without a value takes out a header that libcurl would add.
  for (const std::string name : {"Expect", "Content-Type"}) {
    if (!request_.headers.contains(name)) add(name + ':');
  }
  Set(CURLOPT_HTTPHEADER, headerList_.get());
}

bool Transfer::OnHeaderLine(std::string_view line) {
  line = text::Trim(line);
  if (line.starts_with("HTTP/")) {
    response_ = {};  // What came before was a redirect.
    const auto afterCode = line.find(' ', line.find(' ') + 1);
    if (afterCode != std::string_view::npos) response_.statusText = line.substr(afterCode + 1);
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    AppendHeader(response_.headers, line.substr(0, colon), text::Trim(line.substr(colon + 1)));
  }
  return response_.headers.size() <= kMaxHeaders;
}

bool Transfer::OnBody(std::string_view bytes) {
  const Result<> taken = GoesToFile() ? Store(bytes) : Keep(bytes);
  failure_ = taken.Message();
  return static_cast<bool>(taken);
}

int Transfer::Status() const {
  long status = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
  return static_cast<int>(status);
}

bool Transfer::GoesToFile() const { return path_ && Status() / 100 == 2; }

Result<> Transfer::Keep(std::string_view bytes) {
  if (response_.body.size() + bytes.size() > request_.maxResponseSize) {
    return Fail("the answer is larger than {} bytes", request_.maxResponseSize);
  }
  response_.body += bytes;
  return {};
}

Result<> Transfer::Store(std::string_view bytes) {
  if (!file_) {
    auto created = fs::AtomicFile::Create(*path_, {.durable = false});
    if (!created) return created.GetError();
    file_ = std::move(*created);
  }
  if (auto written = file_->Write(bytes); !written) return written;
  stored_ += std::ssize(bytes);
  if (std::chrono::steady_clock::now() >= nextReport_) ReportProgress();
  return {};
}

void Transfer::ReportProgress() {
  if (!hooks_.onProgress || std::exchange(reported_, stored_) == stored_) return;
  nextReport_ = std::chrono::steady_clock::now() + kProgressPeriod;
  curl_off_t total = -1;
  curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
  hooks_.onProgress(
      {.received = stored_, .total = total < 0 ? std::nullopt : std::optional(total)});
}

void Transfer::Finish(CURLcode code) {
  if (!failure_.empty()) return Abort(failure_);
  if (code != CURLE_OK) return Abort(errorText_[0] ? errorText_ : curl_easy_strerror(code));
  if (GoesToFile()) {
    Result<> stored = Store({});  // An empty answer has opened no file yet.
    if (stored) stored = file_->Commit();
    if (!stored) return Abort(stored.Message());
    ReportProgress();
  }
  response_.status = Status();
  hooks_.onDone(std::move(response_));
}

void Transfer::Abort(std::string_view error) {
  file_.reset();
  hooks_.onDone({.error = std::string(error)});
}

}  // namespace tovimar::net::detail
