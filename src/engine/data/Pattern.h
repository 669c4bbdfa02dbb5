#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace tovimar {

/// A text pattern of the script language ("^%a+%.txt$", "(%d+),(%d+)", "%b()"), matched on bytes
/// without an interpreter. Patterns may come from users, so a search that backtracks beyond all
/// reason is given up and finds nothing.
class Pattern {
 public:
  /// Views into the searched text. A position capture, "()", is the empty view at that place.
  struct Match {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view text;
    std::vector<std::string_view> captures;
  };

  static Result<Pattern> Compile(std::string_view source);
  /// For a pattern written in the code; throws std::invalid_argument when it is malformed.
  explicit Pattern(std::string_view source);
  /// The pattern that matches exactly this text.
  static std::string Escape(std::string_view text);

  /// The first match that begins at `from` or later; "^" anchors at `from`.
  std::optional<Match> Find(std::string_view text, std::size_t from = 0) const;
  bool FoundIn(std::string_view text) const { return Find(text).has_value(); }
  /// The matches from left to right, none overlapping.
  std::vector<Match> FindAll(std::string_view text) const;
  /// Replaces every match. In `replacement`, "%1" to "%9" are captures, "%0" is the whole match
  /// and "%%" a percent sign.
  std::string Replace(std::string_view text, std::string_view replacement) const;
  std::string Replace(std::string_view text,
                      const std::function<std::string(const Match&)>& replacement) const;

  /// The steps that finding the first `matches` matches from `from` on takes, counted up to
  /// `limit`.
  std::size_t Cost(std::string_view text, std::size_t from, std::size_t matches,
                   std::size_t limit) const;

 private:
  struct Program;
  class Search;

  std::shared_ptr<const Program> program_;
};

}  // namespace tovimar
