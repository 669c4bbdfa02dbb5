#include "common/webcache/FileDownloader.h"

#include "common/webcache/StoreFactory.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "host/core/Notices.h"
#include "host/core/Translation.h"

namespace tovimar::common {
namespace {

/// The title of a download whose caller shows the progress itself.
constexpr std::string_view kTitleWithoutNotices = "official_texture_package";
/// A title that would tell the user nothing.
constexpr std::string_view kArchiveTitle = "temp/archive.zip";
/// The notices' id of a download without an address.
constexpr std::string_view kNoUrlNoticeId = "userworlddownload";
constexpr std::int64_t kKilobyte = 1024;
/// How long the failure of a download without step notices stays on the screen.
constexpr std::chrono::milliseconds kFailureShown{10000};

Result<std::string> DestinationOf(const DownloadOptions& options) {
  if (!options.localFile.ends_with('/')) return options.localFile;
  const std::string name = options.url.substr(options.url.rfind('/') + 1);
  if (auto confined = fs::Confine(options.localFile, name); !confined) return confined.GetError();
  return options.localFile + name;
}

std::string ProgressText(const DownloadMessage& message) {
  if (message.state == DownloadState::Complete) return L("下载完毕");
  if (message.state == DownloadState::Terminated) return L("下载终止了");
  if (!message.totalFileSize) return L("下载中...");
  return L("下载中: {}/{}KB", message.currentFileSize / kKilobyte,
           *message.totalFileSize / kKilobyte);
}

}  // namespace

/// One download, kept by the store's callbacks until it has answered.
class FileDownloader::Download : public std::enable_shared_from_this<Download> {
 public:
  Download(std::shared_ptr<ResourceStore> store, DownloadOptions options, NoticeStyle style,
           Done done, Sizes sizes)
      : totalFileSize(sizes.total),
        currentFileSize(sizes.current),
        store_(std::move(store)),
        options_(std::move(options)),
        style_(std::move(style)),
        title_(options_.text.value_or(options_.localFile)),
        done_(std::move(done)) {}

  void Start(Authorizer authorizer) {
    ShowNotice(L("{}: 正在下载中,请耐心等待", title_), 20s);
    const auto self = shared_from_this();
    const bool started = store_->GetFile(
        CachePolicy(options_.cachePolicy), {options_.url},
        {.callbackFunc = [self](const CaptureAnswer& answer,
                                const Value&) { self->OnItem(answer); },
         .callbackProgressFunc = [self](const DownloadMessage& message,
                                        const Value&) { self->OnProgress(message); },
         .authorizer = std::move(authorizer)});
    if (!started) Answer(Error{L("重复下载")});
  }

  void DeleteCacheFile() {
    if (std::exchange(isCopied_, false)) store_->Delete(options_.url);
  }

  bool isFetching = true;
  std::int64_t totalFileSize;
  std::int64_t currentFileSize;

 private:
  void OnProgress(const DownloadMessage& message) {
    if (message.state == DownloadState::Running && message.totalFileSize) {
      totalFileSize = *message.totalFileSize;
      currentFileSize = message.currentFileSize;
    }
    if (message.state == DownloadState::Terminated) Answer(Error{L("下载终止了")});
    if (!style_.progressNotices) return;
    if (title_ == kArchiveTitle) title_.clear();
    ShowNotice(fmt::format("{}: {}", title_, ProgressText(message)), 10s);
  }

  void OnItem(const CaptureAnswer& answer) {
    const auto* item = std::get_if<CacheItem>(&answer);
    const auto file = Deliver(item ? item->payload.cachedFilepath : "");
    if (file) return Answer(file);
    log::Warn("FileDownloader", "{}", file.Message());
    Answer(Error{L("无法复制文件到指定目录")});
  }

  Result<std::string> Deliver(const std::string& cachedFile) {
    if (cachedFile.empty()) return Fail("the answer is no file");
    if (options_.localFile.empty()) return cachedFile;
    // Archives can be large, and copying their bytes would hold the window up.
    if (auto made = fs::LinkOrCopy(cachedFile, options_.localFile); !made) return made.GetError();
    isCopied_ = true;
    if (options_.bAutoDeleteCacheFile) DeleteCacheFile();
    return options_.localFile;
  }

  void Answer(const Result<std::string>& result) {
    isFetching = false;
    // Without notices of each step nothing else replaces the one that asked to wait, and nothing
    // else would tell the user that the file did not come.
    if (!style_.progressNotices) {
      ShowNotice(result ? std::string() : fmt::format("{}: {}", title_, result.Message()),
                 result ? 0ms : kFailureShown);
    }
    std::exchange(done_, {})(result);
  }

  void ShowNotice(std::string text, std::chrono::milliseconds duration) const {
    if (options_.isSlient || title_ == kTitleWithoutNotices) return;
    Use<host::Notices>().Show(
        {.id = options_.url.empty() ? std::string(kNoUrlNoticeId) : options_.url,
         .text = std::move(text),
         .duration = duration,
         .color = style_.color,
         .scaling = 1.1,
         .bold = true});
  }

  std::shared_ptr<ResourceStore> store_;
  DownloadOptions options_;
  NoticeStyle style_;
  std::string title_;
  Done done_;
  bool isCopied_ = false;
};

FileDownloader::FileDownloader(Authorizer authorizer, NoticeStyle style)
    : authorizer_(std::move(authorizer)), style_(std::move(style)) {}

void FileDownloader::Init(DownloadOptions options, Done done) {
  if (download_ && download_->isFetching) return done(Error{L("还在下载中...")});
  auto destination = DestinationOf(options);
  if (!destination) return done(Error{L("无法复制文件到指定目录")});
  options.localFile = *std::move(destination);
  // Later starts keep the title.
  if (!options.text) options.text = options.localFile;
  options_ = std::move(options);
  download_.reset();
  Start(options_.url, options_.localFile, std::move(done), options_.cachePolicy);
}

void FileDownloader::Start(std::string src, std::string dest, Done done, std::string cachePolicy) {
  auto store = Use<StoreFactory>().CreateStore();
  if (!store) return done(Error{L("本地数据失败")});
  if (download_ && download_->isFetching) return done(Error{L("还在下载中...")});
  DownloadOptions options = options_;
  options.url = std::move(src);
  options.localFile = std::move(dest);
  options.cachePolicy = std::move(cachePolicy);
  const Sizes sizes =
      download_ ? Sizes{download_->totalFileSize, download_->currentFileSize} : Sizes{};
  download_ = std::make_shared<Download>(std::move(store), std::move(options), style_,
                                         std::move(done), sizes);
  download_->Start(authorizer_);
}

std::int64_t FileDownloader::GetTotalFileSize() const {
  return download_ ? download_->totalFileSize : -1;
}

std::int64_t FileDownloader::GetCurrentFileSize() const {
  return download_ ? download_->currentFileSize : 0;
}

void FileDownloader::DeleteCacheFile() {
  if (download_) download_->DeleteCacheFile();
}

}  // namespace tovimar::common
