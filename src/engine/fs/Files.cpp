/*
 * Reads, writes, copies, moves and removes files and folders, with relative paths taken under the
 * data folder. Reading goes through ReadPieces, which hands a plain file over in blocks. Except
 * for appending, content is written to a draft in the target's own folder, which then takes the
 * target's name in one step, so the target is never seen half written. AtomicFile owns such a
 * draft from Create to Commit and removes it when it is given up. Drafts carry their process id,
 * by which those of dead processes are found later.
 */
#include "engine/fs/Files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <functional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/ScopeExit.h"
#include "engine/fs/Search.h"

namespace tovimar::fs {
namespace {

Error Failure(std::string_view action, const Path& path, std::error_code error) {
  return Fail("cannot {} {}: {}", action, path.string(), error.message());
}

// Reads errno, so it must come before any other call that could change it. In a return statement
// it runs ahead of the ScopeExit guards, whose close or unlink therefore cannot spoil the message.
Error SystemFailure(std::string_view action, const Path& path) {
  return Failure(action, path, {errno, std::generic_category()});
}

// One write may take only part of the bytes, so the rest is offered again until none is left; an
// interrupted call is simply repeated. On false, errno still holds the reason.
bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR) return false;
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

// The view given to `take` is good only during that call, as the next read fills the same buffer.
// A limit of 0 still opens and checks the file, but never calls `take`.
Result<> ReadPieces(const Path& path, std::size_t limit,
                    const std::function<Result<>(std::string_view)>& take) {
  // Without O_NONBLOCK, opening a pipe would wait for its writer.
  const int descriptor = ::open(Resolve(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return SystemFailure("read", path);
  const ScopeExit close([descriptor] { ::close(descriptor); });
  struct stat status {};
  // Asking the open descriptor rather than the path makes sure that the file tested is the file
  // read.
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    return Fail("cannot read {}: it is not a file", path.string());
  }

  std::array<char, 1 << 16> piece;
  while (limit > 0) {
    const ssize_t count = ::read(descriptor, piece.data(), std::min(piece.size(), limit));
    if (count == 0) break;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return SystemFailure("read", path);
    limit -= static_cast<std::size_t>(count);
    if (auto taken = take({piece.data(), static_cast<std::size_t>(count)}); !taken) return taken;
  }
  return {};
}

namespace {

/// Makes a rename last. Some file systems cannot, which is no reason to fail the write.
void SyncFolder(const Path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

constexpr std::string_view kDraftPrefix = ".draft-";

// Gives names such as ".draft-4711-0", the process id and then a serial number that keeps threads
// apart. The draft shares the target's folder because a rename cannot cross file systems.
// RemoveDeadDrafts relies on the id coming right after the prefix.
Path DraftBeside(const Path& target) {
  static std::atomic<unsigned> serial;
  return target.parent_path() / fmt::format("{}{}-{}", kDraftPrefix, ::getpid(), serial++);
}

// Only the bytes are copied; the permissions come from AtomicFile::Create. If reading fails, the
// file goes out of scope without Commit and its draft is removed.
Result<> CopyFile(const Path& from, const Path& to) {
  auto file = AtomicFile::Create(to, {.durable = false});
  if (!file) return file.GetError();
  auto read =
      ReadPieces(from, kUnlimited, [&](std::string_view piece) { return file->Write(piece); });
  return read ? file->Commit() : read;
}

/// "a/b/" names the same as "a/b", but has another parent.
Path ResolveWithoutSlash(const Path& path) {
  const Path resolved = Resolve(path);
  return resolved.has_filename() ? resolved : resolved.parent_path();
}

}  // namespace

std::optional<FileInfo> Stat(const Path& path) {
  struct statx status {};
  // Links are followed, so one that leads nowhere gives nothing, and Exists is false for it.
  if (::statx(AT_FDCWD, Resolve(path).c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) {
    return std::nullopt;
  }
  const bool isFolder = S_ISDIR(status.stx_mode);
  if (!isFolder && !S_ISREG(status.stx_mode)) return std::nullopt;
  // The mask tells whether the file system supplied a creation time; without that bit the field
  // means nothing.
  const auto& created = status.stx_mask & STATX_BTIME ? status.stx_btime : status.stx_mtime;
  return FileInfo{isFolder, isFolder ? 0 : status.stx_size, status.stx_mtime.tv_sec,
                  created.tv_sec};
}

bool Exists(const Path& path) { return Stat(path).has_value(); }

bool IsFile(const Path& path) {
  const auto info = Stat(path);
  return info && !info->isFolder;
}

bool IsFolder(const Path& path) {
  const auto info = Stat(path);
  return info && info->isFolder;
}

Result<std::string> ReadFile(const Path& path, std::size_t limit) {
  const auto tooLarge = [&] { return Fail("{} is larger than {} bytes", path.string(), limit); };
  // Spares reading a file that is known to be too large. The size can still change before the
  // reading, so the content is measured again below.
  if (const auto info = Stat(path); info && info->size > limit) return tooLarge();
  // One byte more than allowed is enough to notice an excess: with a limit of 10, getting 11 bytes
  // means too large. For kUnlimited the addition would wrap to 0 and read nothing.
  auto content = ReadStart(path, limit == kUnlimited ? limit : limit + 1);
  if (content && content->size() > limit) return tooLarge();
  return content;
}

Result<std::string> ReadStart(const Path& path, std::size_t count) {
  std::string content;
  const auto read = ReadPieces(path, count, [&](std::string_view piece) {
    content += piece;
    return Result<>();
  });
  if (!read) return read.GetError();
  return content;
}

Result<std::string> ReadResource(std::string_view name) {
  const auto path = FindResource(name);
  if (!path) return Fail("there is no resource \"{}\"", name);
  return ReadFile(*path);
}

bool IsDraft(std::string_view fileName) { return fileName.starts_with(kDraftPrefix); }

// Does what it can: a folder that cannot be searched counts as having no drafts, and a draft that
// cannot be removed stays.
void RemoveDeadDrafts(const Path& folder) {
  const SearchOptions drafts{
      .filter = fmt::format("{}*", kDraftPrefix), .depth = kUnlimited, .folders = false};
  for (const Entry& entry : Search(folder, drafts).ValueOr({})) {
    const std::string name = entry.path.filename().string();
    // The filter lets through only names at least as long as the prefix, so substr stays in range.
    const std::string_view digits = std::string_view(name).substr(kDraftPrefix.size());
    pid_t writer = 0;
    // The number ends at the first character that is no digit, so "4711-0" gives 4711. A name
    // without a number there is left alone.
    if (std::from_chars(digits.data(), digits.data() + digits.size(), writer).ec != std::errc{}) {
      continue;
    }
    // Signal 0 delivers nothing and only tests for the process. Just ESRCH proves that it is gone;
    // a refusal for lack of permission means that it runs under another user.
    if (writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    (void)RemoveFile(entry.path);
  }
}

Result<> FlushFileSystem(const Path& path) {
  // Any descriptor on the file system will do for syncfs, so `path` may be a folder too.
  const int descriptor = ::open(Resolve(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return SystemFailure("flush", path);
  const ScopeExit close([descriptor] { ::close(descriptor); });
  if (::syncfs(descriptor) != 0) return SystemFailure("flush", path);
  return {};
}

Result<> WriteFile(const Path& path, std::string_view content, WriteOptions options) {
  auto file = AtomicFile::Create(path, options);
  if (!file) return file.GetError();
  auto written = file->Write(content);
  return written ? file->Commit() : written;
}

// Writes to the file in place, without a draft, so a failure partway can leave part of `content`
// at its end.
Result<> AppendFile(const Path& path, std::string_view content) {
  const Path target = Resolve(path);
  if (auto made = CreateFolder(target.parent_path()); !made) return made;
  const int descriptor = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (descriptor < 0) return SystemFailure("write", path);
  const ScopeExit close([descriptor] { ::close(descriptor); });
  if (!WriteAll(descriptor, content)) return SystemFailure("write", path);
  return {};
}

AtomicFile::AtomicFile(Path target, Path draft, int descriptor, WriteOptions options)
    : target_(std::move(target)),
      draft_(std::move(draft)),
      descriptor_(descriptor),
      options_(options) {}

// The members' initial values, no draft and descriptor -1, make the Discard inside the assignment
// do nothing.
AtomicFile::AtomicFile(AtomicFile&& other) noexcept { *this = std::move(other); }

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this == &other) return *this;
  // A draft that this object still holds is given up first, or its file and descriptor would be
  // left behind.
  Discard();
  target_ = std::move(other.target_);
  // The source must end up with no draft and no descriptor, since its destructor would otherwise
  // remove the draft that now belongs here.
  draft_ = std::exchange(other.draft_, {});
  descriptor_ = std::exchange(other.descriptor_, -1);
  options_ = other.options_;
  return *this;
}

AtomicFile::~AtomicFile() { Discard(); }

Result<AtomicFile> AtomicFile::Create(const Path& path, WriteOptions options) {
  Path target = Resolve(path);
  if (!target.has_filename()) return Fail("cannot write \"{}\": it names no file", path.string());
  if (const auto made = CreateFolder(target.parent_path()); !made) return made.GetError();

  // The rename puts a new file in the old one's place, so the draft asks for the old permission
  // bits, less what the umask takes away. With ownerOnly the old bits do not count.
  mode_t mode = options.ownerOnly ? 0600 : 0666;
  if (struct stat old{}; !options.ownerOnly && ::stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 0777;
  }
  while (true) {
    Path draft = DraftBeside(target);
    // O_EXCL refuses a name that is taken, perhaps by the leftover of an earlier process with the
    // same id. The loop then tries the next serial number; any other error ends it.
    const int descriptor = ::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor >= 0)
      return AtomicFile(std::move(target), std::move(draft), descriptor, options);
    if (errno != EEXIST) return SystemFailure("write", target);
  }
}

Result<> AtomicFile::Write(std::string_view bytes) {
  if (WriteAll(descriptor_, bytes)) return {};
  // The error is built before Discard, whose system calls may overwrite errno. After Discard the
  // descriptor is -1, which is how Commit knows to fail.
  Error error = SystemFailure("write", target_);
  Discard();
  return error;
}

// Works once: success or failure, the guard gives up whatever is left, so a second call fails.
Result<> AtomicFile::Commit() {
  if (descriptor_ < 0) return Fail("cannot write {}: the draft was given up", target_.string());
  const ScopeExit discard([this] { Discard(); });
  // The order matters. The content reaches the disk before the name points to it, so a crash
  // cannot leave the target with missing bytes. The descriptor is set to -1 as it is closed, so
  // Discard does not close it again. Where rename would replace an existing target, link fails;
  // after a link the draft's own name remains, and the guard removes it.
  if ((options_.durable && ::fsync(descriptor_) != 0) ||
      ::close(std::exchange(descriptor_, -1)) != 0 ||
      (options_.replace ? ::rename(draft_.c_str(), target_.c_str())
                        : ::link(draft_.c_str(), target_.c_str())) != 0) {
    return SystemFailure("write", target_);
  }
  if (options_.durable) SyncFolder(target_.parent_path());
  return {};
}

// May be called any number of times, as both members are emptied on use. After a successful rename
// the unlink finds no draft, and its result is ignored.
void AtomicFile::Discard() {
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
  if (!draft_.empty()) ::unlink(std::exchange(draft_, {}).c_str());
}

Result<> CreateFolder(const Path& path) {
  std::error_code error;
  std::filesystem::create_directories(Resolve(path), error);
  if (error) return Failure("create the folder", path, error);
  return {};
}

Result<> RemoveFile(const Path& path) {
  if (::unlink(Resolve(path).c_str()) != 0 && errno != ENOENT) return SystemFailure("remove", path);
  return {};
}

Result<> RemoveFolder(const Path& path) {
  const Path folder = ResolveWithoutSlash(path);
  // Stops the empty path and the root folder, neither of which has a last segment.
  if (!folder.has_filename()) return Fail("cannot remove \"{}\"", path.string());
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (error) return Failure("remove", path, error);
  return {};
}

// Trailing slashes are dropped first, since the parent of "a/b/" is "a/b" and CreateFolder would
// then make the target itself.
Result<> Move(const Path& from, const Path& to) {
  const Path source = ResolveWithoutSlash(from);
  const Path target = ResolveWithoutSlash(to);
  if (auto made = CreateFolder(target.parent_path()); !made) return made;
  if (::rename(source.c_str(), target.c_str()) == 0) return {};
  // EXDEV means that the two paths lie on different file systems, where only copying and then
  // removing will do.
  if (errno != EXDEV) return SystemFailure("move", from);

  std::error_code error;
  // Copy would merge into a folder that has content, so the rule that rename enforces by itself is
  // tested here.
  if (IsFolder(target) && !std::filesystem::is_empty(target, error)) {
    return Failure("move", from, std::make_error_code(std::errc::directory_not_empty));
  }
  auto copied = Copy(source, target);
  // The source goes only after a complete copy. RemoveFolder takes a plain file as well, so this
  // serves both kinds.
  return copied ? RemoveFolder(source) : copied;
}

Result<> Copy(const Path& from, const Path& to) {
  if (!IsFolder(from)) return CopyFile(from, to);
  // The listing is complete before anything is made, so a `to` inside `from` cannot feed the copy
  // with its own output. Folders come before their content.
  const auto entries = Search(from, {.depth = kUnlimited});
  if (!entries) return entries.GetError();
  if (auto made = CreateFolder(to); !made) return made;
  for (const Entry& entry : *entries) {
    if (entry.isLink) continue;
    const Path target = to / entry.name;
    if (auto done = entry.isFolder ? CreateFolder(target) : CopyFile(entry.path, target); !done) {
      return done;
    }
  }
  return {};
}

// A link cannot replace an existing name, so it is made under a draft name and then renamed over
// the target. If linking fails for whatever reason, the bytes are copied instead.
Result<> LinkOrCopy(const Path& from, const Path& to) {
  const Path target = Resolve(to);
  if (auto made = CreateFolder(target.parent_path()); !made) return made;
  const Path draft = DraftBeside(target);
  if (::link(Resolve(from).c_str(), draft.c_str()) != 0) return CopyFile(from, to);
  // A rename leaves the draft in place when the target is that same file already.
  const ScopeExit removeDraft([&] { ::unlink(draft.c_str()); });
  if (::rename(draft.c_str(), target.c_str()) != 0) return SystemFailure("write", to);
  return {};
}

Result<> SetModified(const Path& path, std::int64_t unixTime) {
  // The first time is the last access, which is left as it is; the second is the modification.
  const std::array<timespec, 2> times = {{{.tv_nsec = UTIME_OMIT}, {.tv_sec = unixTime}}};
  if (::utimensat(AT_FDCWD, Resolve(path).c_str(), times.data(), 0) != 0) {
    return SystemFailure("touch", path);
  }
  return {};
}

}  // namespace tovimar::fs
