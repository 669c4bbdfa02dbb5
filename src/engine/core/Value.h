#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovimar {

class Args;
class Record;
class Value;

using List = std::vector<Value>;
using Function = std::function<Value(Args)>;

/// Base of whatever a Value carries by handle, keeping its identity: a page, an element, a scope.
class Object {
 public:
  virtual ~Object() = default;
};

/// Data whose shape is open: filter arguments, JSON, messages, script data.
///
/// Copies share their storage until one of them is changed, so copying is cheap and a copy may be
/// handed to another thread. Reading the wrong type gives "absent" and never throws.
///
/// A script table whose keys are not exactly 1..n is a record; its whole-number keys are written
/// in decimal ("1", "2").
class Value {
 public:
  enum class Type : std::uint8_t {
    Nil,
    Bool,
    Integer,
    Real,
    String,
    List,
    Record,
    Function,
    Object
  };

  Value() = default;
  Value(std::nullopt_t) {}
  template <std::same_as<bool> T>
  Value(T flag) : type_(Type::Bool), payload_{.flag = flag} {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) Value(T number)
      : type_(Type::Integer), payload_{.integer = static_cast<std::int64_t>(number)} {}
  template <std::floating_point T>
  Value(T number) : type_(Type::Real), payload_{.real = static_cast<double>(number)} {}
  Value(std::string text);
  Value(std::string_view text);
  Value(const char* text);
  Value(List list);
  Value(Record record);
  /// An empty function or a null handle gives nil.
  explicit Value(Function function);
  template <std::derived_from<Object> T>
  Value(std::shared_ptr<T> object) : Value(FromObject(std::move(object))) {}
  template <std::convertible_to<Value> T>
  Value(const std::optional<T>& maybe) : Value(maybe ? Value(*maybe) : Value()) {}

  Value(const Value& other) noexcept;
  Value(Value&& other) noexcept;
  Value& operator=(Value other) noexcept;
  ~Value();

  Type GetType() const { return type_; }
  bool IsNil() const { return type_ == Type::Nil; }
  bool IsBool() const { return type_ == Type::Bool; }
  bool IsNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
  bool IsString() const { return type_ == Type::String; }
  bool IsList() const { return type_ == Type::List; }
  bool IsRecord() const { return type_ == Type::Record; }
  bool IsFunction() const { return type_ == Type::Function; }
  bool IsObject() const { return type_ == Type::Object; }
  /// The scripts' notion of truth: everything but nil and false, so 0 and "" too.
  bool IsTruthy() const { return type_ == Type::Bool ? payload_.flag : type_ != Type::Nil; }

  // Strict readers. A pointer stays valid while this value is neither changed nor destroyed.
  std::optional<bool> AsBool() const;
  /// Also takes a real that is a whole number within range.
  std::optional<std::int64_t> AsInteger() const;
  std::optional<double> AsNumber() const;
  const std::string* AsString() const;
  const List* AsList() const;
  const Record* AsRecord() const;
  const Function* AsFunction() const;
  template <std::derived_from<Object> T = Object>
  std::shared_ptr<T> AsObject() const {
    return std::dynamic_pointer_cast<T>(GetObject());
  }

  // Lenient readers, for peers and files that send a number as text or the other way round.
  std::optional<double> ToNumber() const;
  std::optional<std::int64_t> ToInteger() const;
  /// A string, or a number in writing.
  std::optional<std::string> ToText() const;
  std::string TextOr(std::string_view fallback = {}) const;
  /// Any value for a person to read: "nil", "true", "3", a string as it is, `{a=1, b="x"}`.
  std::string ToString() const;

  /// A record's field; nil when it is missing or this is no record, so reads can be chained.
  const Value& operator[](std::string_view key) const;
  /// A list's item, counted from 0; nil when there is none.
  const Value& At(std::size_t index) const;
  /// The items of a list or the fields of a record, to loop over; empty for any other type.
  const List& Items() const;
  const Record& Fields() const;

  /// This value's own list or record, to change; any other type is replaced by an empty one.
  /// Do not keep the reference beyond the next copy of this value.
  List& MutableList();
  Record& MutableRecord();
  void Set(std::string_view key, Value value);
  void Push(Value item);

  /// Calls a function; any other type does nothing and gives nil, like a missing callback.
  Value Call(Args arguments) const;
  Value Call() const;

  /// Deep for data (1 equals 1.0, field order is ignored), by identity for functions and objects.
  friend bool operator==(const Value& a, const Value& b);
  /// The address that all copies of a function or object (or unchanged list or record) share.
  const void* Identity() const;

  /// The block that this value shares with its copies, and their number; for finding cycles.
  struct Storage {
    const void* address = nullptr;
    std::size_t owners = 0;
  };
  Storage GetStorage() const;

 private:
  struct Shared;
  template <typename T>
  struct Boxed;

  union Payload {
    bool flag;
    std::int64_t integer;
    double real;
    Shared* shared;
  };

  static Value FromObject(std::shared_ptr<Object> object);
  std::shared_ptr<Object> GetObject() const;
  bool IsShared() const { return type_ >= Type::String; }
  template <typename T>
  void Box(Type type, T content);
  template <typename T>
  const T* Peek(Type type) const;
  template <typename T>
  T& Own(Type type);

  Type type_ = Type::Nil;
  Payload payload_{.integer = 0};
};

/// Fields in the order in which they were first set. It never holds nil: setting nil removes.
class Record {
 public:
  using Field = std::pair<std::string, Value>;

  Record();
  Record(std::initializer_list<Field> fields);
  Record(const Record& other);
  Record(Record&& other) noexcept;
  Record& operator=(const Record& other);
  Record& operator=(Record&& other) noexcept;
  ~Record();

  const Value& operator[](std::string_view key) const;
  bool Contains(std::string_view key) const { return Position(key).has_value(); }
  /// The field, to change in place; null when it is missing. Use Erase to remove it.
  Value* Find(std::string_view key);
  void Set(std::string_view key, Value value);
  /// Removes a field and gives what it held. Linear in the number of fields.
  Value Erase(std::string_view key);
  /// Sets every field of `other` here, replacing fields of the same name.
  void Merge(const Record& other);
  void Reserve(std::size_t count) { fields_.reserve(count); }

  std::size_t size() const { return fields_.size(); }
  bool empty() const { return fields_.empty(); }
  auto begin() const { return fields_.begin(); }
  auto end() const { return fields_.end(); }

  bool operator==(const Record& other) const;

 private:
  std::optional<std::size_t> Position(std::string_view key) const;
  void Reindex();
  void Index(std::size_t position);

  std::vector<Field> fields_;
  std::vector<std::uint32_t> slots_;  // Hash table of positions plus one; large records only.
};

/// A view of the arguments of a dynamic call; a missing one reads as nil. Never store it.
class Args {
 public:
  Args() = default;
  Args(std::initializer_list<Value> values) : values_(values.begin(), values.size()) {}
  Args(const List& values) : values_(values) {}
  explicit Args(std::span<const Value> values) : values_(values) {}

  const Value& operator[](std::size_t index) const;
  /// The arguments from `first` on.
  Args From(std::size_t first) const;
  List ToList() const { return List(values_.begin(), values_.end()); }

  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  auto begin() const { return values_.begin(); }
  auto end() const { return values_.end(); }

 private:
  std::span<const Value> values_;
};

/// Adapts a callable that takes `Args` or nothing, and returns nothing or what makes a Value.
template <typename F>
Function ToFunction(F callable) {
  if constexpr (!std::invocable<F&, Args>) {
    return ToFunction([inner = std::move(callable)](Args) mutable { return inner(); });
  } else if constexpr (std::is_void_v<std::invoke_result_t<F&, Args>>) {
    return [inner = std::move(callable)](Args arguments) mutable {
      inner(arguments);
      return Value();
    };
  } else {
    return Function(std::move(callable));
  }
}

template <typename F>
Value MakeFunction(F callable) {
  return Value(ToFunction(std::move(callable)));
}

std::ostream& operator<<(std::ostream& stream, const Value& value);

}  // namespace tovimar
