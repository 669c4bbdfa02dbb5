/*
 * Lists a world folder as records with git blob ids, and writes, deletes and measures files in it.
 * LoadFiles first walks the tree with a stack of its own and then, if asked, has ReadContents fill
 * in sizes and ids on several threads. Hashing and ContentOf both see text with LF line ends, so a
 * content obtained later fits the listed id unless the file has changed. Errors do not end the
 * listing; the first one is kept in `incomplete`.
 */
#include "common/worldfiles/FileList.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <iterator>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/fs/Files.h"
#include "engine/fs/Search.h"
#include "engine/fs/Zip.h"

namespace tovimar::common {
namespace {

// Only the first error is kept, and later steps that succeed do not clear it.
void NoteFailure(FileList& list, const Result<>& step) {
  if (!step && !list.incomplete) list.incomplete = step.GetError();
}

/// Whether the name allows text, whose line ends are only known once the whole file is read.
bool MayBeText(std::string_view name) {
  // Has to cover every ending IsTextFile accepts. One missing here would be hashed with its CR LF
  // in place and get a different id.
  return name.ends_with(".xml") || name.ends_with(".bmax") || name.ends_with(".txt") ||
         name.ends_with(".md") || name.ends_with(".lua");
}

Result<std::string> ReadAsListed(const LocalFile& file) {
  auto content = fs::ReadFile(*file.file_path);
  if (content && IsTextFile(file.filename, *content) && text::Contains(*content, "\r\n")) {
    *content = text::ReplaceAll(*content, "\r\n", "\n");
  }
  return content;
}

// Size and id describe the converted text: "a", CR, LF, "b" is 4 bytes on disk but is listed with
// 3.
Result<> ReadWhole(LocalFile& file, bool keep) {
  auto content = ReadAsListed(file);
  if (!content) return content.GetError();
  file.filesize = content->size();
  file.sha1 = GitBlobId(*content);
  if (keep) file.file_content_t = std::move(*content);
  return {};
}

/// A file that is no text is hashed piece by piece; one that changes meanwhile is read again.
Result<> ReadContent(LocalFile& file, bool keep) {
  const auto info = fs::Stat(*file.file_path);
  // A content that is to be kept must be in memory anyway, and a possible text has to be converted
  // before its size is known.
  if (keep || MayBeText(file.filename) || !info) return ReadWhole(file, keep);
  if (info->size > fs::kMaxReadBytes) {
    return Fail("{} is larger than {} bytes", *file.file_path, fs::kMaxReadBytes);
  }
  digest::Sha1Stream hash;
  // A blob id begins with the size, so the size from Stat goes into the hash before any content.
  // That is why the count of bytes read is compared with it afterwards.
  hash.Add(fmt::format("blob {}{}", info->size, '\0'));
  std::uint64_t read = 0;
  auto hashed = fs::ReadPieces(*file.file_path, fs::kMaxReadBytes + 1, [&](std::string_view piece) {
    read += piece.size();
    hash.Add(piece);
    return Result<>();
  });
  if (!hashed) return hashed;
  // It changed while it was read.
  if (read != info->size) return ReadWhole(file, false);
  file.filesize = read;
  file.sha1 = hash.Finish();
  return {};
}

/// Reads on several threads, since the main loop waits meanwhile. A file that cannot be read is
/// taken out of the list.
void ReadContents(FileList& list, bool keep) {
  constexpr std::size_t kFilesPerThread = 64;
  constexpr unsigned kMaxThreads = 8;
  std::vector<LocalFile>& files = list.files;
  // Sized beforehand with one slot per file. The counter gives each index to one thread, so the
  // threads write to separate elements and need no lock.
  std::vector<Result<>> results(files.size());
  std::atomic<std::size_t> next = 0;
  const auto read = [&] {
    for (std::size_t i = next++; i < files.size(); i = next++) {
      if (!files[i].IsFolder()) results[i] = ReadContent(files[i], keep);
    }
  };

  // The calling thread is one of those counted: 200 files give 200 / 64 = 3, so two helpers start.
  // Below 128 files, or when the number of cores is unknown and reported as 0, it reads alone.
  const std::size_t threads = std::min<std::size_t>(
      files.size() / kFilesPerThread, std::min(std::thread::hardware_concurrency(), kMaxThreads));
  std::vector<std::future<void>> helpers;
  for (std::size_t i = 1; i < threads; ++i) helpers.push_back(std::async(std::launch::async, read));
  read();
  // All helpers must have ended before the results are read and the list is shortened.
  for (std::future<void>& helper : helpers) helper.get();

  for (const Result<>& result : results) {
    if (!result) log::Warn("LocalService", "left out of the list: {}", result.Message());
    NoteFailure(list, result);
  }
  // A file still without an id is one that failed to read. Folders never have an id and must be
  // spared.
  std::erase_if(files, [](const LocalFile& file) { return !file.IsFolder() && !file.sha1; });
}

/// Puts a folder's entries on the stack so that they come off by name.
Result<> PushEntries(const fs::Path& folder, const std::string& prefix,
                     std::vector<fs::Entry>& stack) {
  // Asking for one more than allowed tells a full folder from an overfull one: 10,000 entries
  // pass, while 10,001 lose the last and report an error. The entries that remain are still
  // listed.
  auto entries = fs::Search(folder, {.limit = kMaxFilesNum + 1});
  if (!entries) return entries.GetError();
  const bool cut = entries->size() > kMaxFilesNum;
  if (cut) entries->pop_back();
  for (fs::Entry& entry : *entries) entry.name.insert(0, prefix);
  std::move(entries->rbegin(), entries->rend(), std::back_inserter(stack));
  if (cut) return Fail("{} has more than {} entries", folder.string(), kMaxFilesNum);
  return {};
}

}  // namespace

FileList LoadFiles(const fs::Path& folder, ListOptions options) {
  FileList list;
  if (folder.empty()) return list;

  std::vector<fs::Entry> stack;
  NoteFailure(list, PushEntries(folder, "", stack));
  while (!stack.empty()) {
    // Moved out before the pop, since PushEntries adds to the same stack and could invalidate a
    // reference into it.
    const fs::Entry entry = std::move(stack.back());
    stack.pop_back();
    const bool isFile = !entry.isFolder && (entry.size > 0 || options.emptyFiles);
    // Folders come here, and so do files without bytes unless emptyFiles is set. Such a file is
    // listed, if at all, without a path, which makes IsFolder true for it; only a real folder is
    // descended into.
    if (!isFile && entry.size == 0) {
      if (options.folders) list.files.push_back({.filename = entry.name});
      if (!entry.isFolder) continue;
      // A link may lead anywhere, also in a circle.
      NoteFailure(list, entry.isLink ? Fail("{} is a link to a folder", entry.path.string())
                                     : PushEntries(entry.path, entry.name + "/", stack));
    } else if (!entry.name.ends_with(".bak") && !fs::IsDraft(entry.path.filename().string())) {
      list.files.push_back(
          {.filename = entry.name, .file_path = entry.path.string(), .filesize = entry.size});
    }
  }
  if (options.content) ReadContents(list, options.keepContent);
  return list;
}

Result<> WriteWorldFile(const fs::Path& worldpath, std::string_view path,
                        std::string_view content) {
  const auto file = fs::Confine(worldpath, path);
  return file ? fs::WriteFile(*file, content) : file.GetError();
}

Result<> DeleteWorldFile(const fs::Path& worldpath, std::string_view path) {
  const auto file = fs::Confine(worldpath, path);
  return file ? fs::RemoveFile(*file) : file.GetError();
}

// A folder that cannot be searched adds nothing, so its size is 0.
std::int64_t GetWorldSize(const fs::Path& worldpath) {
  constexpr std::size_t kDepth = 5;
  constexpr std::size_t kEntries = 5000;
  std::uint64_t size = 0;
  for (const fs::Entry& entry :
       fs::Search(worldpath, {.depth = kDepth, .limit = kEntries}).ValueOr({})) {
    size += entry.size;
  }
  return static_cast<std::int64_t>(size);
}

// An .xml or .bmax file may really be a zip archive, and replacing CR LF in it would destroy its
// data.
bool IsTextFile(std::string_view name, std::string_view content) {
  if (name.ends_with(".xml") || name.ends_with(".bmax")) return !zip::HasSignature(content);
  return name.ends_with(".txt") || name.ends_with(".md") || name.ends_with(".lua");
}

// Without a kept content the file is read from disk now, so it may differ from the listed id if it
// was changed since.
Result<std::string> ContentOf(const LocalFile& file) {
  if (file.file_content_t) return *file.file_content_t;
  if (!file.file_path) return Fail("{} is a folder", file.filename);
  return ReadAsListed(file);
}

// For the 3 bytes "hi" and LF, the hash covers "blob 3", a NUL byte and then those bytes.
std::string GitBlobId(std::string_view content) {
  return digest::Sha1(fmt::format("blob {}{}", content.size(), '\0'), content);
}

}  // namespace tovimar::common
