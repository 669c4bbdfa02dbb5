/*
 * Compiles a script pattern into a flat list of items and matches it against bytes by
 * backtracking. Compiler turns the source into items once, and the Program that holds them is not
 * changed afterwards. Each public call makes its own Search, which keeps the captures and a budget
 * of steps. Search tries one start after another; MatchFrom walks the items and recurses only at a
 * quantified one, where several lengths are possible. When the budget runs out, the search reports
 * no match.
 */
#include "engine/data/Pattern.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <stdexcept>

namespace tovimar {
namespace {

using ByteSet = std::bitset<256>;

constexpr std::size_t kNoMatch = std::string_view::npos;
/// Bounds the search's recursion, which goes one call deeper for each item.
constexpr std::size_t kMaxItems = 1024;
// Searching 1,000 bytes may take 5,000,000 + 100 * 1,000 = 5,100,000 steps, shared by all the
// starts that are tried.
constexpr std::size_t kBaseSteps = 5'000'000;
constexpr std::size_t kStepsPerByte = 100;

// One element of a compiled pattern. Only Kind::Byte ever has a quantifier, since Quantified alone
// sets one; in "(a)*" the star is therefore a literal byte after the capture.
struct Item {
  enum class Kind { Byte, Open, Close, BackReference, Balanced, Frontier, End };

  Kind kind = Kind::Byte;
  // The bytes accepted by a Byte item, or the set of a Frontier.
  ByteSet bytes;
  /// One of "*+-?", or 0.
  char quantifier = 0;
  // Counted from 0, so "%1" refers to capture 0.
  std::size_t capture = 0;
  char opener = 0;
  char closer = 0;
};

// A plain char may be negative, which neither a bitset index nor the <cctype> functions can take.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// Nothing means that the letter names no class, which is different from a byte that is outside the
// class.
std::optional<bool> InClass(int letter, int byte) {
  switch (letter) {
    case 'a':
      return std::isalpha(byte) != 0;
    case 'c':
      return std::iscntrl(byte) != 0;
    case 'd':
      return std::isdigit(byte) != 0;
    case 'g':
      return std::isgraph(byte) != 0;
    case 'l':
      return std::islower(byte) != 0;
    case 'p':
      return std::ispunct(byte) != 0;
    case 's':
      return std::isspace(byte) != 0;
    case 'u':
      return std::isupper(byte) != 0;
    case 'w':
      return std::isalnum(byte) != 0;
    case 'x':
      return std::isxdigit(byte) != 0;
    case 'z':
      return byte == 0;
    default:
      return std::nullopt;
  }
}

/// What "%" and this character stand for.
ByteSet Escaped(char c) {
  ByteSet bytes;
  const int letter = std::tolower(Byte(c));
  // Byte 0 is only a probe here: any answer at all shows that the letter is a class. Otherwise the
  // character stands for itself, as in "%.".
  if (!InClass(letter, 0).has_value()) return bytes.set(Byte(c));
  // Classes cover ASCII only. An uppercase letter inverts the whole set, so "%A" also takes the
  // bytes 128 to 255.
  for (int byte = 0; byte < 128; ++byte) bytes[byte] = *InClass(letter, byte);
  return letter == c ? bytes : ~bytes;
}

/// Throws std::invalid_argument for a malformed pattern.
class Compiler {
 public:
  explicit Compiler(std::string_view source) : rest_(source) {}

  std::vector<Item> Compile() {
    std::vector<Item> items;
    while (!rest_.empty()) {
      // Tested before reading, so 1,024 items pass and one more is refused.
      if (items.size() == kMaxItems) Refuse("it is too long");
      items.push_back(ReadItem());
    }
    if (!open_.empty()) Refuse("a \"(\" is not closed");
    return items;
  }

  std::size_t Captures() const { return captures_; }

 private:
  [[noreturn]] static void Refuse(const std::string& reason) {
    throw std::invalid_argument("malformed pattern: " + reason);
  }

  char Take() {
    if (rest_.empty()) Refuse("it ends too early");
    const char c = rest_.front();
    rest_.remove_prefix(1);
    return c;
  }

  bool Accept(char c) { return rest_.starts_with(c) && Take() == c; }

  Item ReadItem() {
    const char c = Take();
    // Captures are numbered by their opening parenthesis: in "((a)b)" the outer one is 0 and the
    // inner one 1.
    if (c == '(') return {.kind = Item::Kind::Open, .capture = open_.emplace_back(captures_++)};
    if (c == ')') return CloseCapture();
    // Only a final "$" is an anchor; elsewhere it falls through to a literal byte.
    if (c == '$' && rest_.empty()) return {.kind = Item::Kind::End};
    if (c == '[') return Quantified(ReadSet());
    if (c == '.') return Quantified(ByteSet().set());
    if (c == '%') return ReadEscapedItem();
    return Quantified(ByteSet().set(Byte(c)));
  }

  Item CloseCapture() {
    if (open_.empty()) Refuse("a \")\" closes nothing");
    // The innermost open capture is the one that closes, so open_ works as a stack.
    const Item item{.kind = Item::Kind::Close, .capture = open_.back()};
    open_.pop_back();
    return item;
  }

  Item ReadEscapedItem() {
    const char c = Take();
    if (c == 'b') return {.kind = Item::Kind::Balanced, .opener = Take(), .closer = Take()};
    if (c == 'f') {
      if (!Accept('[')) Refuse("\"%f\" needs a set");
      return {.kind = Item::Kind::Frontier, .bytes = ReadSet()};
    }
    if (!std::isdigit(Byte(c))) return Quantified(Escaped(c));

    // "%0" wraps round to a huge number here and is refused by the range test below.
    const auto capture = static_cast<std::size_t>(c - '1');
    // A capture that is still open has no end yet, so it cannot be referred to.
    if (capture >= captures_ || std::ranges::count(open_, capture) > 0) Refuse("no such capture");
    return {.kind = Item::Kind::BackReference, .capture = capture};
  }

  ByteSet ReadSet() {
    const bool inverted = Accept('^');
    ByteSet bytes;
    // The body runs before the first test for "]", so a "]" right after "[" or "[^" is a member:
    // "[]a]" holds "]" and "a".
    do {
      const char c = Take();
      if (c == '%') {
        bytes |= Escaped(Take());
      } else if (rest_.starts_with('-') && !rest_.starts_with("-]")) {
        // A "-" just before the closing bracket is not a range and is taken as a member in the
        // next round.
        Take();
        // The counter is an int because an unsigned char could never pass 255 and end the loop. A
        // reversed range such as "z-a" adds nothing.
        for (int byte = Byte(c), last = Byte(Take()); byte <= last; ++byte) bytes.set(byte);
      } else {
        bytes.set(Byte(c));
      }
    } while (!Accept(']'));
    return inverted ? ~bytes : bytes;
  }

  Item Quantified(const ByteSet& bytes) {
    const bool quantified = rest_.substr(0, 1).find_first_of("*+-?") == 0;
    return {.bytes = bytes, .quantifier = quantified ? Take() : '\0'};
  }

  std::string_view rest_;
  std::size_t captures_ = 0;
  // Numbers of the captures opened but not yet closed, innermost last.
  std::vector<std::size_t> open_;
};

}  // namespace

struct Pattern::Program {
  bool anchored = false;
  std::vector<Item> items;
  std::size_t captures = 0;
};

// The state of one search. It refers to the program and the text without owning them, and its
// budget is not refilled between calls of Find, so FindAll and Cost spend from one budget.
class Pattern::Search {
 public:
  Search(const Program& program, std::string_view text)
      : Search(program, text, kBaseSteps + kStepsPerByte * text.size()) {}
  Search(const Program& program, std::string_view text, std::size_t steps)
      : program_(program), text_(text), captures_(program.captures), stepsLeft_(steps) {}

  std::size_t StepsLeft() const { return stepsLeft_; }

  std::optional<Match> Find(std::size_t from) {
    // The end of the text is a valid start too, where an empty match or "$" can still succeed.
    for (std::size_t begin = from; begin <= text_.size() && stepsLeft_ > 0; ++begin) {
      if (const std::size_t end = MatchFrom(0, begin); end != kNoMatch) {
        // The captures are copied, since a later Find overwrites them.
        return Match{begin, end, text_.substr(begin, end - begin), captures_};
      }
      if (program_.anchored) break;
    }
    return std::nullopt;
  }

 private:
  // Stops at zero instead of wrapping. Spending the last step already counts as running out.
  bool Spend(std::size_t steps) {
    stepsLeft_ -= std::min(steps, stepsLeft_);
    return stepsLeft_ > 0;
  }

  bool Takes(const Item& item, std::size_t at) const {
    return at < text_.size() && item.bytes[Byte(text_[at])];
  }

  /// Where the items from `index` on end when they begin at `at`.
  std::size_t MatchFrom(std::size_t index, std::size_t at) {
    for (; index < program_.items.size() && at != kNoMatch; ++index) {
      if (!Spend(1)) return kNoMatch;
      const Item& item = program_.items[index];
      // A quantified item takes over the rest of the pattern: its helper matches the remaining
      // items by recursion, so the loop must not go on.
      if (item.quantifier == '-') return MatchFewest(index, at);
      if (item.quantifier != 0) return MatchMost(index, at);
      at = Pass(item, at);
    }
    return at;
  }

  // Tries the rest of the pattern first and takes one more byte only when that fails.
  std::size_t MatchFewest(std::size_t index, std::size_t at) {
    for (; Spend(1); ++at) {
      if (const std::size_t end = MatchFrom(index + 1, at); end != kNoMatch) return end;
      if (!Takes(program_.items[index], at)) break;
    }
    return kNoMatch;
  }

  // Takes as many bytes as it can, then gives them back one by one until the rest matches. For
  // "a+" on "aab" count is 2, and the rest is tried at 2 and then at 1.
  std::size_t MatchMost(std::size_t index, std::size_t at) {
    const Item& item = program_.items[index];
    const std::size_t least = item.quantifier == '+' ? 1 : 0;
    const std::size_t most = item.quantifier == '?' ? 1 : text_.size();
    std::size_t count = 0;
    while (count < most && Takes(item, at + count)) ++count;
    Spend(count);
    // Tries is one more than the bytes kept, so that counting down to none does not wrap below
    // zero.
    for (std::size_t tries = count + 1; tries > least && stepsLeft_ > 0; --tries) {
      const std::size_t end = MatchFrom(index + 1, at + tries - 1);
      if (end != kNoMatch) return end;
    }
    return kNoMatch;
  }

  /// An item that matches in one way at most.
  std::size_t Pass(const Item& item, std::size_t at) {
    switch (item.kind) {
      case Item::Kind::Byte:
        return Takes(item, at) ? at + 1 : kNoMatch;
      case Item::Kind::Open:
        // Starts as an empty view that marks the place; Close stretches it up to its own position.
        // Backtracking restores nothing, because a new attempt passes the later Open and Close
        // items again.
        captures_[item.capture] = text_.substr(at, 0);
        return at;
      case Item::Kind::Close:
        captures_[item.capture] = {captures_[item.capture].data(), text_.data() + at};
        return at;
      case Item::Kind::BackReference: {
        const std::string_view earlier = captures_[item.capture];
        // The comparison below costs up to this many bytes, so it is charged like single steps.
        Spend(earlier.size());
        return text_.substr(at).starts_with(earlier) ? at + earlier.size() : kNoMatch;
      }
      case Item::Kind::Balanced:
        return PassBalanced(item, at);
      case Item::Kind::Frontier: {
        // Both edges of the text count as a zero byte. "%f[%a]" on "1ab" matches at 1, between "1"
        // and "a", and consumes nothing.
        const char before = at == 0 ? '\0' : text_[at - 1];
        const char here = at < text_.size() ? text_[at] : '\0';
        return !item.bytes[Byte(before)] && item.bytes[Byte(here)] ? at : kNoMatch;
      }
      case Item::Kind::End:
        return at == text_.size() ? at : kNoMatch;
    }
    return kNoMatch;
  }

  std::size_t PassBalanced(const Item& item, std::size_t at) {
    if (!text_.substr(at).starts_with(item.opener)) return kNoMatch;
    // The position moves before each test, which skips the opener already counted. "(a(b))" counts
    // 1, 2, 1, 0 and ends at 6.
    for (std::size_t open = 1; ++at < text_.size() && Spend(1);) {
      // The closer is tested first, so with equal delimiters, as in "%b||", the next bar ends the
      // match.
      if (text_[at] == item.closer) {
        if (--open == 0) return at + 1;
      } else if (text_[at] == item.opener) {
        ++open;
      }
    }
    return kNoMatch;
  }

  const Program& program_;
  std::string_view text_;
  std::vector<std::string_view> captures_;
  std::size_t stepsLeft_;
};

Pattern::Pattern(std::string_view source) {
  const bool anchored = source.starts_with('^');
  Compiler compiler(source.substr(anchored ? 1 : 0));
  // Braced initialisers run from left to right, so Captures is read after Compile has counted
  // them.
  program_ = std::make_shared<Program>(Program{anchored, compiler.Compile(), compiler.Captures()});
}

Result<Pattern> Pattern::Compile(std::string_view source) {
  try {
    return Pattern(source);
  } catch (const std::invalid_argument& error) {
    return Error{error.what()};
  }
}

std::string Pattern::Escape(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // Letters and digits must stay bare, because "%a" would become a class and "%1" a back
    // reference. "a.b" gives "a%.b".
    if (std::ispunct(Byte(c))) escaped += '%';
    escaped += c;
  }
  return escaped;
}

std::optional<Pattern::Match> Pattern::Find(std::string_view text, std::size_t from) const {
  return Search(*program_, text).Find(from);
}

std::vector<Pattern::Match> Pattern::FindAll(std::string_view text) const {
  std::vector<Match> matches;
  Search search(*program_, text);
  for (std::size_t from = 0; auto match = search.Find(from);) {
    // An empty match moves on by one byte, or the same place would be found forever. "x*" on "ab"
    // matches at 0, 1 and 2.
    from = std::max(match->end, match->begin + 1);
    matches.push_back(std::move(*match));
    // Another Find would anchor at the new position and could match again there.
    if (program_->anchored) break;
  }
  return matches;
}

// Repeats the walk of FindAll with `limit` as the whole budget. The steps of a last, failing
// search count as well.
std::size_t Pattern::Cost(std::string_view text, std::size_t from, std::size_t matches,
                          std::size_t limit) const {
  Search search(*program_, text, limit);
  for (; matches > 0; --matches) {
    const auto match = search.Find(from);
    if (!match || program_->anchored) break;
    from = std::max(match->end, match->begin + 1);
  }
  return limit - search.StepsLeft();
}

std::string Pattern::Replace(std::string_view text, std::string_view replacement) const {
  return Replace(text, [replacement](const Match& match) {
    std::string expanded;
    for (std::size_t i = 0; i < replacement.size(); ++i) {
      // A "%" at the very end has nothing to escape and is copied as it is.
      const bool escaped = replacement[i] == '%' && i + 1 < replacement.size();
      const char c = replacement[escaped ? ++i : i];
      if (!escaped || !std::isdigit(Byte(c))) {
        expanded += c;
      } else if (c == '0' || (c == '1' && match.captures.empty())) {
        // Without captures "%1" means the whole match. A number beyond the captures adds nothing.
        expanded += match.text;
      } else if (const auto index = static_cast<std::size_t>(c - '1');
                 index < match.captures.size()) {
        expanded += match.captures[index];
      }
    }
    return expanded;
  });
}

std::string Pattern::Replace(std::string_view text,
                             const std::function<std::string(const Match&)>& replacement) const {
  std::string replaced;
  std::size_t copied = 0;
  // All matches are found before the first replacement is made. With "-" for "x*", "ab" becomes
  // "-a-b-".
  for (const Match& match : FindAll(text)) {
    replaced += text.substr(copied, match.begin - copied);
    replaced += replacement(match);
    copied = match.end;
  }
  return replaced += text.substr(copied);
}

}  // namespace tovimar
