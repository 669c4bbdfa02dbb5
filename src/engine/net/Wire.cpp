/*
 * Turns messages into MessagePack and back. A message is a state name, a file and a body written
 * one after the other without separators, because each value marks its own end. Writer appends
 * values to a string; Reader is driven by the parser and builds the Value while it enforces the
 * limits. A large body may travel as one extension value that holds its deflated bytes, and Decode
 * unwraps that at most once. Views into the input are handed out in several places, so the input
 * must outlive them.
 */
#include "engine/net/Wire.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <vector>

#include <msgpack/null_visitor.hpp>
#include <msgpack/pack.hpp>
#include <msgpack/unpack.hpp>

#include "engine/data/BigEndian.h"
#include "engine/data/Utf8.h"
#include "engine/data/ValueTree.h"
#include "engine/fs/Compression.h"

namespace tovimar::net {
namespace {

constexpr std::int8_t kDeflatedExtension = 1;
// MessagePack's marker for a 64-bit float, which eight big-endian bytes follow.
constexpr char kFloat64 = static_cast<char>(0xcb);
constexpr int kUsualCompressionLevel = 6;
constexpr std::size_t kMaxAddressBytes = 1024;

class Writer {
 public:
  explicit Writer(std::string& out) : sink_{out} {}

  void Write(const Value& value) {
    switch (value.GetType()) {
      case Value::Type::Bool:
        value.IsTruthy() ? packer_.pack_true() : packer_.pack_false();
        return;
      case Value::Type::Integer:
        return WriteInteger(*value.AsInteger());
      case Value::Type::Real:
        return WriteReal(*value.AsNumber());
      case Value::Type::String:
        return WriteText(*value.AsString());
      case Value::Type::List:
        packer_.pack_array(Size(value.Items()));
        for (const Value& item : value.Items()) Write(item);
        return;
      case Value::Type::Record:
        packer_.pack_map(Size(value.Fields()));
        for (const auto& [name, field] : value.Fields()) {
          WriteText(name);
          Write(field);
        }
        return;
      // Something must be written even for a type that does not travel: the header of the
      // enclosing list or record has already announced the number of its entries.
      default:
        packer_.pack_nil();
    }
  }

  void WriteInteger(std::int64_t number) { packer_.pack_int64(number); }

  /// The packer writes a whole number as an integer, but converts 2^64 to one too, which is
  /// undefined and sends another number. That one, and all beyond, go as doubles.
  void WriteReal(double number) {
    // 3.0 therefore goes out as the integer 3 in one byte, and 2^64 as the marker and eight bytes.
    // NaN fails the comparison as well and takes the second way.
    constexpr double kBeyondIntegers = 18446744073709551616.0;
    if (number < kBeyondIntegers) {
      packer_.pack_double(number);
      return;
    }
    sink_.out += kFloat64;
    big_endian::Append(sink_.out, sizeof number, std::bit_cast<std::uint64_t>(number));
  }

  // MessagePack's str is meant for UTF-8, so other bytes go as bin. Reader treats the two alike,
  // and the bytes come back unchanged. The packer writes only the header here; it buffers nothing,
  // so appending to the sink directly keeps the order.
  void WriteText(std::string_view text) {
    utf8::IsValid(text) ? packer_.pack_str(Size(text)) : packer_.pack_bin(Size(text));
    sink_.out += text;
  }

  void WriteDeflated(std::string_view bytes) {
    packer_.pack_ext(bytes.size(), kDeflatedExtension);
    sink_.out += bytes;
  }

 private:
  struct Sink {
    std::string& out;
    void write(const char* data, std::size_t size) { out.append(data, size); }
  };

  static std::uint32_t Size(const auto& items) { return static_cast<std::uint32_t>(items.size()); }

  // Must stay ahead of packer_, which is built on it.
  Sink sink_;
  msgpack::packer<Sink> packer_{sink_};
};

/// Builds a Value from the parser's calls, and stops it at the first limit that is passed.
class Reader : public msgpack::null_visitor {
 public:
  // Only a reference is kept, so the limits must outlive the reader.
  explicit Reader(const MessageLimits& limits) : limits_(limits) {}

  /// Reads one value off the front of `bytes`.
  Result<Value> Take(std::string_view& bytes) {
    std::size_t used = 0;
    // When the bytes themselves are malformed no visitor method sets a fault, and the initial text
    // of fault_ is what gets reported.
    if (!msgpack::parse(bytes.data(), bytes.size(), used, *this)) return Error{std::string(fault_)};
    bytes.remove_prefix(used);
    return tree_.TakeResult();
  }

  /// Set when the value that was read is a compressed body.
  std::optional<std::string_view> Deflated() const { return deflated_; }

  bool visit_nil() { return Add({}); }
  bool visit_boolean(bool flag) { return Add(flag); }
  // From 2^63 on a number no longer fits the signed type and becomes a double, which may round it.
  bool visit_positive_integer(std::uint64_t number) {
    return std::in_range<std::int64_t>(number) ? Add(number) : Add(static_cast<double>(number));
  }
  bool visit_negative_integer(std::int64_t number) { return Add(number); }
  bool visit_float32(float number) { return Add(number); }
  bool visit_float64(double number) { return Add(number); }
  bool visit_bin(const char* data, std::uint32_t size) { return visit_str(data, size); }
  bool visit_str(const char* data, std::uint32_t size) {
    if (!inKey_) return Add(std::string_view(data, size));
    tree_.SetKey(std::string(data, size));
    return true;
  }
  // The parser's data starts with the type byte and its size counts it: ten deflated bytes arrive
  // as size 11. Only the outermost value may be an extension, and nothing is added to the tree for
  // it; the caller has to ask Deflated.
  bool visit_ext(const char* data, std::uint32_t size) {
    if (tree_.Depth() > 0 || data[0] != kDeflatedExtension) return Refuse("an unknown extension");
    deflated_ = std::string_view(data + 1, size - 1);
    return true;
  }

  bool start_array(std::uint32_t size) {
    if (!Open(List(), size)) return false;
    tree_.Innermost().MutableList().reserve(std::min(size, kMostReserved));
    return true;
  }
  bool start_map(std::uint32_t size) {
    if (!Open(Record(), size)) return false;
    tree_.Innermost().MutableRecord().Reserve(std::min(size, kMostReserved));
    return true;
  }
  bool end_array() { return Close(); }
  bool end_map() { return Close(); }
  // One flag is enough, because containers inside a key are refused and keys therefore never nest.
  bool start_map_key() { return inKey_ = true; }
  bool end_map_key() { return std::exchange(inKey_, false); }

 private:
  // An announced count is only a claim. A header of five bytes can promise 400,000 items, within
  // the default limit, and then end; memory for more than this is taken only as items really
  // arrive.
  static constexpr std::uint32_t kMostReserved = 1024;

  bool Refuse(std::string_view fault) {
    fault_ = fault;
    return false;
  }

  // Values are counted from the header, before any item is read. [1,[2,3]] counts 2 and then 2
  // more, and a map counts its pairs once. With a depth limit of 32 the 33rd nested container is
  // refused; with 0, every container is.
  bool Open(Value container, std::size_t size) {
    if (inKey_) return Refuse("a key that is neither text nor number");
    if (tree_.Depth() == limits_.depth) return Refuse("nested too deeply");
    values_ += size;
    if (values_ > limits_.values) return Refuse("too many values");
    tree_.Open(std::move(container));
    return true;
  }

  bool Close() {
    if (inKey_) return Refuse("a key that is neither text nor number");
    tree_.Close();
    return true;
  }

  bool Add(Value value) {
    // A number as key turns into its text, so a 7 names the field "7". Nil and booleans are
    // refused.
    if (tree_.Depth() > 0 && inKey_) {
      if (!value.IsNumber()) return Refuse("a key that is neither text nor number");
      tree_.SetKey(value.TextOr());
      return true;
    }
    tree_.Add(std::move(value));
    return true;
  }

  const MessageLimits& limits_;
  data::ValueTree tree_;
  std::size_t values_ = 0;
  bool inKey_ = false;
  std::optional<std::string_view> deflated_;
  std::string_view fault_ = "not MessagePack";
};

// The second pass runs with mayBeDeflated false, so a compressed body inside a compressed one is
// refused and the recursion ends after one step. Bytes left over are an error in both passes.
Result<Value> Decode(std::string_view bytes, const MessageLimits& limits, bool mayBeDeflated) {
  Reader reader(limits);
  Result<Value> body = reader.Take(bytes);
  if (!body) return body;
  if (!bytes.empty()) return Fail("bytes after the body");
  if (!reader.Deflated()) return body;

  if (!mayBeDeflated) return Fail("compressed twice");
  const auto inflated = compression::Inflate(*reader.Deflated(), limits.inflatedBytes);
  if (!inflated) return inflated.GetError();
  return Decode(*inflated, limits, false);
}

/// Reads only the head of an extension, so that a large plain body costs nothing here.
std::optional<std::string_view> DeflatedStream(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto head = static_cast<unsigned char>(bytes[0]);
  std::size_t lengthBytes = 0;
  std::size_t size = 0;
  if (head >= 0xd4 && head <= 0xd8) {
    size = std::size_t{1} << (head - 0xd4);  // fixext 1 to 16
  } else if (head >= 0xc7 && head <= 0xc9) {
    lengthBytes = std::size_t{1} << (head - 0xc7);  // ext 8, 16 and 32
  } else {
    return std::nullopt;
  }
  // Marker, length and type byte must all be there before any of them is read. For a head of 0xc8
  // there are two length bytes, the type is at index 3 and the stream starts at 4.
  if (bytes.size() < 2 + lengthBytes) return std::nullopt;
  if (lengthBytes > 0)
    size = static_cast<std::size_t>(big_endian::Read(bytes.substr(1, lengthBytes)));
  const std::size_t start = 2 + lengthBytes;
  // The stream has to fill the rest exactly. An extension of another type or length counts as
  // uncompressed here and is then refused by DecodeInflatedBody.
  if (bytes[start - 1] != kDeflatedExtension || bytes.size() - start != size) return std::nullopt;
  return bytes.substr(start);
}

// Takes one name off the front and leaves `bytes` at what follows. The depth of 0 rules out lists
// and records, and an id sent as an integer comes back as its digits.
std::optional<std::string> TakeName(std::string_view& bytes) {
  constexpr MessageLimits kNoContainers{.depth = 0};
  const auto name = Reader(kNoContainers).Take(bytes);
  auto text = name ? name->ToText() : std::nullopt;
  return text && text->size() <= kMaxAddressBytes ? text : std::nullopt;
}

}  // namespace

EncodedBody::EncodedBody(const Value& body, const Compression& compression) {
  std::string bytes;
  Writer(bytes).Write(body);
  // With the default threshold a body of 4096 bytes stays plain and one of 4097 is tried. The
  // deflated form is used only when it is shorter than the plain one.
  if (compression.enabled && bytes.size() > compression.threshold) {
    const int level = compression.level < 0 ? kUsualCompressionLevel : compression.level;
    if (const auto deflated = compression::Deflate(bytes, level); deflated.size() < bytes.size()) {
      bytes.clear();
      Writer(bytes).WriteDeflated(deflated);
    }
  }
  bytes_ = std::make_shared<const std::string>(std::move(bytes));
}

Result<Value> DecodeBody(std::string_view bytes, const MessageLimits& limits) {
  return Decode(bytes, limits, true);
}

Result<std::optional<std::string>> InflateBody(std::string_view bytes,
                                               const MessageLimits& limits) {
  const auto deflated = DeflatedStream(bytes);
  if (!deflated) return std::nullopt;
  auto inflated = compression::Inflate(*deflated, limits.inflatedBytes);
  if (!inflated) return inflated.GetError();
  return std::optional(std::move(*inflated));
}

Result<Value> DecodeInflatedBody(std::string_view bytes, const MessageLimits& limits) {
  return Decode(bytes, limits, false);
}

void Envelope::Append(std::string& out, std::string_view state, std::string_view file,
                      const EncodedBody& body) {
  AppendAddress(out, state, file);
  out += body.Bytes();
}

void Envelope::AppendAddress(std::string& out, std::string_view state, std::string_view file) {
  Writer writer(out);
  writer.WriteText(state);
  int id = 0;
  const auto [end, error] = std::from_chars(file.data(), file.data() + file.size(), id);
  // The whole text must be a number that fits an int: "12" goes as an integer, while "12a", an
  // empty file and "99999999999" go as text. "007" travels as 7.
  const bool isId = error == std::errc() && end == file.data() + file.size();
  isId ? writer.WriteInteger(id) : writer.WriteText(file);
}

// The order matters, as each TakeName moves `bytes` forward; what is left is the body, which is
// not decoded here.
Result<Envelope> Envelope::Open(std::string_view bytes) {
  auto state = TakeName(bytes);
  auto file = state ? TakeName(bytes) : std::nullopt;
  if (!file) return Fail("no address");
  return Envelope{std::move(*state), std::move(*file), bytes};
}

}  // namespace tovimar::net
