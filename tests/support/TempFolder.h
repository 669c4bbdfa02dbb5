#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tovimar::test {

/// A fresh folder that is removed with all its content.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Plain file access that shares nothing with the code under test. Writing makes the folders;
/// a missing file reads as empty.
void WriteFile(const std::filesystem::path& path, std::string_view content);
std::string ReadFile(const std::filesystem::path& path);

/// The root of the checkout, for examples and fixtures.
std::filesystem::path SourceFolder();

}  // namespace tovimar::test
