/*
 * Lists a folder tree in name order and matches names against wildcards. Search keeps its own
 * stack instead of recursing: it takes off one entry, puts a folder's content on top, and then
 * decides whether the entry itself belongs in the result. That order places content directly after
 * its folder.
 */
#include "engine/fs/Search.h"

#include <algorithm>
#include <cctype>

namespace tovimar::fs {
namespace {

struct Pending {
  Entry entry;
  std::size_t level = 0;
};

/// Puts a folder's entries on the stack so that they come off by name.
Result<> PushEntries(const Path& folder, const std::string& prefix, std::size_t level,
                     std::vector<Pending>& stack) {
  // An index, not an iterator, as push_back may move the stack. What lies below it belongs to
  // other folders and must keep its order.
  const auto first = std::ssize(stack);
  std::error_code error;
  for (std::filesystem::directory_iterator item(folder, error), end; !error && item != end;
       item.increment(error)) {
    const auto info = Stat(item->path());
    // Passes over what Stat does not report, such as sockets, links that lead nowhere and files
    // that have just vanished.
    if (!info) continue;
    std::error_code vanished;
    stack.push_back({{*info, prefix + item->path().filename().string(), item->path(),
                      item->is_symlink(vanished)},
                     level});
  }
  if (error && error != std::errc::no_such_file_or_directory) {
    return Fail("cannot list {}: {}", folder.string(), error.message());
  }
  // Sorted backwards, because the last one comes off first.
  std::sort(stack.begin() + first, stack.end(),
            [](const Pending& a, const Pending& b) { return a.entry.name > b.entry.name; });
  return {};
}

// The unsigned parameters matter: std::tolower is undefined for the negative values that a plain
// char may have.
bool SameLetter(unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); }

}  // namespace

Result<std::vector<Entry>> Search(const Path& folder, const SearchOptions& options) {
  std::vector<Pending> stack;
  if (const auto listed = PushEntries(Resolve(folder), "", 0, stack); !listed) {
    return listed.GetError();
  }

  std::vector<Entry> found;
  // The limit counts matches, not the entries looked at.
  while (!stack.empty() && found.size() < options.limit) {
    auto [entry, level] = std::move(stack.back());
    stack.pop_back();
    // Not entering linked folders also keeps a link to a parent from leading round in circles.
    if (entry.isFolder && !entry.isLink && level < options.depth) {
      const auto listed = PushEntries(entry.path, entry.name + "/", level + 1, stack);
      if (!listed) return listed.GetError();
    }
    if ((entry.isFolder ? options.folders : options.files) &&
        MatchesWildcard(entry.path.filename().native(), options.filter)) {
      found.push_back(std::move(entry));
    }
  }
  return found;
}

// For "aab" and the filter "*ab", the star first takes nothing and "a" matches, but then "b" meets
// "a". The star takes one byte, matching resumes at the second "a", and "ab" fits.
bool MatchesWildcard(std::string_view name, std::string_view filter) {
  std::size_t inName = 0;
  std::size_t inFilter = 0;
  // Only the last star ever needs to take more.
  std::optional<std::size_t> afterStar;
  std::size_t starEnd = 0;
  while (inName < name.size()) {
    const bool more = inFilter < filter.size();
    if (more && filter[inFilter] == '*') {
      afterStar = ++inFilter;
      starEnd = inName;
    } else if (more && (filter[inFilter] == '?' || SameLetter(filter[inFilter], name[inName]))) {
      ++inFilter;
      ++inName;
    } else if (afterStar) {
      inFilter = *afterStar;
      inName = ++starEnd;
    } else {
      return false;
    }
  }
  // The name is used up, so what remains of the filter may only be stars: "a*" matches "a", but
  // "a?" does not.
  return filter.find_first_not_of('*', inFilter) == std::string_view::npos;
}

}  // namespace tovimar::fs
