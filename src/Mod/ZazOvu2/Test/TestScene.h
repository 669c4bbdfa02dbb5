#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovimar::zazovu2::TestScene {

/// Where a routine writes and what it tells. Files go below `folder`, in its "test/".
struct Context {
  std::filesystem::path folder;
  /// A line of values to look at.
  std::function<void(const std::string&)> print;
  /// What a message box would show.
  std::function<void(const std::string&)> show;
  /// Every file written, relative to `folder`.
  std::vector<std::string> written;
};

/// Scene check routines of the CAD tools: each builds a small scene with the kernel or the shape
/// builder, and writes it, or prints values of it, for a person to inspect. They assert nothing
/// but what they write; the kernel must be loaded first.
struct Routine {
  std::string_view name;
  void (*run)(Context&);
  /// The files it is expected to write; none for a routine that only prints.
  std::vector<std::string_view> files;
};

const std::vector<Routine>& Routines();

/// Writes all bytes of `s` into the file, making its folders; nothing for empty content or a file
/// that does not open. Gives whether it wrote.
bool SaveFile(Context& context, const std::string& fileName, std::string_view s);

}  // namespace tovimar::zazovu2::TestScene
