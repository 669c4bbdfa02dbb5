/*
 * Splits picture names into path, source rectangle and margins, and keeps loaded pictures by path.
 * Find calls Read the first time a path is asked for and stores the answer, so a failed load is
 * neither repeated nor logged again until Forget drops it or Put replaces it. Pictures are shared,
 * so whoever holds one keeps it after its entry is gone.
 */
#include "engine/gui/Textures.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/fs/Files.h"

namespace tovimar::gui {
namespace {

/// Removes a tail of one of `marks` and four numbers, and gives the numbers.
std::optional<std::array<double, 4>> TakeNumbers(std::string_view& text, std::string_view marks) {
  const std::size_t mark = text.find_last_of(marks);
  if (mark == std::string_view::npos) return std::nullopt;

  const auto words = text::Words(text.substr(mark + 1));
  std::array<double, 4> numbers{};
  if (words.size() != numbers.size()) return std::nullopt;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto number = text::ParseNumber(words[i]);
    if (!number || *number < 0) return std::nullopt;
    numbers[i] = *number;
  }
  // Cut only after four numbers have parsed, so the colon in "a:b.png" stays part of the path.
  text = text.substr(0, mark);
  return numbers;
}

std::shared_ptr<const Image> Read(std::string_view path) {
  const auto file = path.starts_with('/') ? fs::Path(path) : fs::FindResource(path);
  if (!file || !fs::IsFile(*file)) return nullptr;

  auto image = Image::Load(*file);
  if (!image) {
    log::Warn("gui", "{}", image.Message());
    return nullptr;
  }
  return std::make_shared<const Image>(*std::move(image));
}

}  // namespace

ImageString ImageString::Parse(std::string_view text) {
  ImageString parsed;
  // Margins stand last and must go first: in "p#0 0 8 8:1 2 3 4" seven words follow the "#" until
  // ":1 2 3 4" is removed.
  if (const auto n = TakeNumbers(text, ":")) {
    parsed.margins = {(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
  }
  if (const auto n = TakeNumbers(text, "#;")) {
    const Rect source{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
    // An empty rectangle means the whole texture, though its text has already been cut from the
    // path.
    if (!source.IsEmpty()) parsed.source = source;
  }
  parsed.path = text::Trim(text);
  return parsed;
}

std::string ImageString::ToString() const {
  std::string text = path;
  if (source) {
    fmt::format_to(std::back_inserter(text), "#{} {} {} {}", source->x, source->y, source->width,
                   source->height);
  }
  if (margins) {
    fmt::format_to(std::back_inserter(text), ":{} {} {} {}", margins->left, margins->top,
                   margins->right, margins->bottom);
  }
  return text;
}

std::shared_ptr<const Image> Textures::Find(std::string_view path) {
  auto found = images_.find(path);
  if (found == images_.end()) found = images_.emplace(path, Read(path)).first;
  return found->second;
}

void Textures::Put(std::string_view path, Image image) {
  images_[std::string(path)] = std::make_shared<const Image>(std::move(image));
}

void Textures::Forget(std::string_view path) { images_.erase(std::string(path)); }

std::vector<std::string> Textures::Names() const {
  std::vector<std::string> names;
  for (const auto& [path, image] : images_) {
    // A null entry is a remembered miss, not a picture.
    if (image) names.push_back(path);
  }
  return names;
}

bool Textures::IsLoaded(std::string_view path) const {
  const auto found = images_.find(path);
  return found != images_.end() && found->second;
}

bool Textures::IsInUse(std::string_view path) const {
  const auto found = images_.find(path);
  // The cache's own reference counts as one; a remembered miss counts zero.
  return found != images_.end() && found->second.use_count() > 1;
}

}  // namespace tovimar::gui
