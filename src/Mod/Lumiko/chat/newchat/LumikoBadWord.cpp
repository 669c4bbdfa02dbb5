#include "Mod/Lumiko/chat/newchat/LumikoBadWord.h"

#include <array>
#include <bit>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"

namespace tovimar::lumiko {
namespace {

constexpr char kWordList[] = "Mod/Lumiko/chat/newchat/BadWords.txt";
constexpr std::size_t kMostStars = 37;
constexpr int kRuns = 9;
constexpr int kNoMatch = -1;

using Byte = unsigned char;

bool IsPunctuation(Byte b) {
  return (b >= 33 && b <= 47) || (b >= 58 && b <= 64) || (b >= 91 && b <= 96) ||
         (b >= 123 && b <= 126);
}
bool IsBlank(Byte b) { return (b >= 9 && b <= 13) || b == 32; }
bool IsCommaByte(Byte b) { return b == 239 || b == 188 || b == 140; }
bool IsPoint(Byte b) { return b == '.'; }
bool IsFullStopByte(Byte b) { return b == 227 || b == 128 || b == 130; }
bool IsEnumerationByte(Byte b) { return b == 227 || b == 128 || b == 129; }

/// The separator runs between two characters of an entry, in the order in which they are tried.
using ByteClass = bool (*)(Byte);
constexpr std::array<ByteClass, kRuns> kSeparatorRuns = {
    IsPunctuation,     IsBlank, IsCommaByte,   IsPoint, IsFullStopByte,
    IsEnumerationByte, IsBlank, IsPunctuation, IsBlank};

/// How many bytes a UTF-8 lead byte begins; 0 for one that begins nothing.
std::size_t SequenceLength(Byte lead) {
  if (lead < 128) return 1;
  if (lead >= 192 && lead <= 223) return 2;
  if (lead >= 224 && lead <= 239) return 3;
  if (lead >= 240 && lead <= 247) return 4;
  return 0;
}

/// Up to four bytes and their count in one number, so that character sets are cheap.
std::uint64_t Key(std::string_view bytes) {
  std::uint64_t packed = 0;
  for (const char byte : bytes) packed = (packed << 8) | static_cast<Byte>(byte);
  return (static_cast<std::uint64_t>(bytes.size()) << 32) | packed;
}

/// Every sequence of one to four bytes in a text, to rule out at once the entries that have a
/// character that the text lacks.
class CharacterSet {
 public:
  explicit CharacterSet(std::string_view text) {
    const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(16, text.size() * 8));
    slots_.assign(wanted, 0);
    for (std::size_t at = 0; at < text.size(); ++at) {
      for (std::size_t size = 1; size <= 4 && at + size <= text.size(); ++size) {
        Insert(Key(text.substr(at, size)));
      }
    }
  }

  bool Contains(std::uint64_t key) const {
    for (std::size_t slot = Hash(key);; slot = (slot + 1) & (slots_.size() - 1)) {
      if (slots_[slot] == key) return true;
      if (slots_[slot] == 0) return false;
    }
  }

 private:
  std::size_t Hash(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (slots_.size() - 1);
  }
  void Insert(std::uint64_t key) {
    std::size_t slot = Hash(key);
    while (slots_[slot] != 0 && slots_[slot] != key) slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = key;
  }

  std::vector<std::uint64_t> slots_;
};

std::string Stars(std::string_view matched) {
  const bool letters =
      std::ranges::all_of(matched, [](char byte) { return byte >= 'a' && byte <= 'z'; });
  const std::size_t count = letters ? matched.size() : matched.size() / 3;
  if (count > kMostStars) return "*";
  return std::string(count, '*');
}

bool IsChineseCharacter(Byte lead, Byte second, Byte third) {
  if (third < 128 || third > 191) return false;
  if (lead == 228) return second >= 184 && second <= 191;
  if (lead >= 229 && lead <= 232) return second >= 128 && second <= 191;
  if (lead == 233) return second >= 128 && (second < 190 || (second == 190 && third <= 165));
  return false;
}

constexpr std::array<std::array<Byte, 3>, 20> kChineseMarks = {{
    {226, 128, 152}, {226, 128, 153}, {226, 128, 156}, {226, 128, 157}, {227, 128, 129},
    {227, 128, 130}, {239, 188, 129}, {239, 188, 136}, {239, 188, 137}, {239, 188, 140},
    {239, 188, 154}, {239, 188, 155}, {227, 128, 145}, {227, 128, 144}, {239, 191, 165},
    {226, 128, 166}, {226, 128, 148}, {239, 188, 159}, {227, 128, 139}, {227, 128, 138},
}};

bool isCNSymbol(Byte a, Byte b, Byte c) {
  return std::ranges::any_of(kChineseMarks, [&](const std::array<Byte, 3>& mark) {
    return mark[0] == a && mark[1] == b && mark[2] == c;
  });
}

}  // namespace

struct LumikoBadWord::Compiled {
  std::vector<std::string> characters;
  std::vector<std::uint64_t> keys;
};

namespace {

/// One pattern against one text, worked out backwards from the text's end, so that each state is
/// reached once. The state (matched, run, at): character `matched` has matched and separator run
/// `run` starts at `at` (run kRuns: the next character is due there). Its answer is where the
/// first way that a backtracking matcher would find ends, or kNoMatch.
///
/// A greedy run that starts inside a stretch of its bytes tries the same ends, in the same order,
/// as one that starts a byte later, and then one more: where it stands. So each state follows from
/// its neighbour in O(1), and a pattern costs its length times the text's, however many separators
/// the text holds.
class Matcher {
 public:
  /// `ends` is scratch space, kept from one pattern to the next.
  Matcher(const std::vector<std::string>& characters, std::string_view text, std::vector<int>& ends)
      : characters_(characters), text_(text), stride_(text.size() + 1), ends_(ends) {
    if (characters.size() < 2) return;
    ends_.assign((characters.size() - 1) * (kRuns + 1) * stride_, kNoMatch);
    for (std::size_t matched = characters.size() - 1; matched-- > 0;) {
      const std::string& next = characters_[matched + 1];
      const bool last = matched + 2 == characters_.size();
      for (std::size_t at = 0; at <= text_.size(); ++at) {
        if (!text_.substr(at).starts_with(next)) continue;
        const std::size_t after = at + next.size();
        End(matched, kRuns, at) = last ? static_cast<int>(after) : End(matched + 1, 0, after);
      }
      for (int run = kRuns - 1; run >= 0; --run) {
        const ByteClass inRun = kSeparatorRuns[static_cast<std::size_t>(run)];
        for (std::size_t at = text_.size() + 1; at-- > 0;) {
          const int later = at < text_.size() && inRun(static_cast<Byte>(text_[at]))
                                ? End(matched, run, at + 1)
                                : kNoMatch;
          End(matched, run, at) = later != kNoMatch ? later : End(matched, run + 1, at);
        }
      }
    }
  }

  /// The end of the match that begins at `start`, or kNoMatch.
  int MatchAt(std::size_t start) const {
    if (!text_.substr(start).starts_with(characters_.front())) return kNoMatch;
    const std::size_t after = start + characters_.front().size();
    if (characters_.size() == 1) return static_cast<int>(after);
    return ends_[Index(0, 0, after)];
  }

 private:
  std::size_t Index(std::size_t matched, int run, std::size_t at) const {
    return (matched * (kRuns + 1) + static_cast<std::size_t>(run)) * stride_ + at;
  }
  int& End(std::size_t matched, int run, std::size_t at) { return ends_[Index(matched, run, at)]; }

  const std::vector<std::string>& characters_;
  std::string_view text_;
  std::size_t stride_;
  std::vector<int>& ends_;
};

}  // namespace

LumikoBadWord::LumikoBadWord()
    : LumikoBadWord([] {
        const auto list = fs::ReadResource(kWordList);
        if (!list)
          log::Error("LumikoBadWord", "the banned words cannot be read: {}", list.Message());
        return text::Split(list.ValueOr(""), "\r\n");
      }()) {}

LumikoBadWord::LumikoBadWord(const std::vector<std::string>& entries) {
  patterns_.reserve(entries.size());
  for (const std::string& entry : entries) {
    Pattern pattern = BadwordToReg(entry);
    // An empty entry matches nothing.
    if (pattern.characters.empty()) continue;
    Compiled compiled{.characters = std::move(pattern.characters)};
    for (const std::string& character : compiled.characters)
      compiled.keys.push_back(Key(character));
    patterns_.push_back(std::move(compiled));
  }
}

LumikoBadWord::~LumikoBadWord() = default;
std::size_t LumikoBadWord::Size() const { return patterns_.size(); }
LumikoBadWord::LumikoBadWord(LumikoBadWord&&) noexcept = default;
LumikoBadWord& LumikoBadWord::operator=(LumikoBadWord&&) noexcept = default;

LumikoBadWord::Pattern LumikoBadWord::BadwordToReg(std::string_view badword) {
  Pattern pattern;
  for (std::size_t at = 0; at < badword.size();) {
    const std::size_t size = SequenceLength(static_cast<Byte>(badword[at]));
    if (size == 0) {
      ++at;
      continue;
    }
    pattern.characters.emplace_back(badword.substr(at, size));
    at += size;
  }
  return pattern;
}

std::string LumikoBadWord::FilterString(std::string text) const {
  auto present = std::make_unique<CharacterSet>(text);
  std::vector<int> scratch;
  for (const Compiled& pattern : patterns_) {
    if (!std::ranges::all_of(pattern.keys,
                             [&](std::uint64_t key) { return present->Contains(key); })) {
      continue;
    }
    const Matcher matcher(pattern.characters, text, scratch);
    std::string result;
    std::optional<std::string> replacement;
    std::size_t copied = 0;
    for (std::size_t start = 0; start < text.size();) {
      const int end = matcher.MatchAt(start);
      if (end == kNoMatch) {
        ++start;
        continue;
      }
      const auto stop = static_cast<std::size_t>(end);
      if (!replacement) replacement = Stars(std::string_view(text).substr(start, stop - start));
      result.append(text, copied, start - copied).append(*replacement);
      copied = start = stop;
    }
    if (!replacement) continue;
    text = result.append(text, copied);
    present = std::make_unique<CharacterSet>(text);
  }
  return text;
}

Value LumikoBadWord::FilterString(const Value& text) const {
  const std::string* words = text.AsString();
  return words ? Value(FilterString(*words)) : text;
}

bool LumikoBadWord::HasBadWord(const Value& text) const {
  const std::string* words = text.AsString();
  if (!words) return false;
  const CharacterSet present(*words);
  std::vector<int> scratch;
  for (const Compiled& pattern : patterns_) {
    if (!std::ranges::all_of(pattern.keys,
                             [&](std::uint64_t key) { return present.Contains(key); })) {
      continue;
    }
    const Matcher matcher(pattern.characters, *words, scratch);
    for (std::size_t start = 0; start < words->size(); ++start) {
      if (matcher.MatchAt(start) != kNoMatch) return true;
    }
  }
  return false;
}

std::string LumikoBadWord::FilterSymbol(std::string_view word) {
  std::string kept;
  for (std::size_t at = 0; at < word.size();) {
    const auto lead = static_cast<Byte>(word[at]);
    if (lead < 192) {
      if (lead >= 32 && lead <= 126) kept.push_back(static_cast<char>(lead));
      ++at;
    } else if (lead <= 223) {
      at += 2;
    } else if (lead <= 239) {
      if (at + 2 >= word.size()) break;
      const auto second = static_cast<Byte>(word[at + 1]);
      const auto third = static_cast<Byte>(word[at + 2]);
      if (isCNSymbol(lead, second, third) || IsChineseCharacter(lead, second, third)) {
        kept.append(word.substr(at, 3));
      }
      at += 3;
    } else if (lead <= 247) {
      at += 4;
    } else if (lead <= 251) {
      at += 5;
    } else if (lead <= 253) {
      at += 6;
    } else {
      ++at;
    }
  }
  return kept;
}

}  // namespace tovimar::lumiko
