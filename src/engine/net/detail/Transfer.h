#pragma once

#include <memory>
#include <optional>
#include <string>

#include <curl/curl.h>

#include "engine/fs/Files.h"
#include "engine/net/HttpClient.h"

namespace tovimar::net::detail {

/// One HTTP request as libcurl carries it out. Once started it belongs to the HttpThread, on which
/// its hooks are called.
class Transfer {
 public:
  struct Hooks {
    std::function<void(HttpResponse)> onDone;
    std::function<void(const DownloadProgress&)> onProgress;
  };

  /// `file` is absolute; with it a 2xx answer is written there.
  Transfer(HttpRequest request, std::optional<fs::Path> file, Hooks hooks);

  /// The handle to run, or why the request cannot be sent.
  Result<CURL*> Prepare();
  void Finish(CURLcode code);
  void Abort(std::string_view error);

 private:
  template <typename T, void (*Free)(T*)>
  struct Deleter {
    void operator()(T* resource) const { Free(resource); }
  };

  template <typename T>
  void Set(CURLoption option, T value) {
    curl_easy_setopt(easy_.get(), option, value);
  }
  template <bool (Transfer::*Receive)(std::string_view)>
  static std::size_t Forward(char* data, std::size_t size, std::size_t count, void* self) {
    return (static_cast<Transfer*>(self)->*Receive)({data, size * count}) ? size * count : 0;
  }

  void SetMethodAndBody();
  void SetHeaders();
  bool OnHeaderLine(std::string_view line);
  bool OnBody(std::string_view bytes);
  int Status() const;
  bool GoesToFile() const;
  Result<> Keep(std::string_view bytes);
  Result<> Store(std::string_view bytes);
  void ReportProgress();

  HttpRequest request_;
  std::optional<fs::Path> path_;
  Hooks hooks_;

  HttpResponse response_;
  std::optional<fs::AtomicFile> file_;
  std::int64_t stored_ = 0;
  std::int64_t reported_ = -1;
  std::chrono::steady_clock::time_point nextReport_;
  std::string failure_;

  char errorText_[CURL_ERROR_SIZE] = {};
  std::unique_ptr<curl_slist, Deleter<curl_slist, curl_slist_free_all>> headerList_;
  std::unique_ptr<CURL, Deleter<CURL, curl_easy_cleanup>> easy_;
};

}  // namespace tovimar::net::detail
