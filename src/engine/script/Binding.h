#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Text.h"
#include "engine/script/Script.h"
#include "engine/script/Table.h"

// Hands C++ functions and classes to scripts.
//
//   globals->Set("distance", Wrap([](double x, std::optional<double> y) { ... }));
//
//   Class<Node>("Node")
//       .Method("translate", &Node::Translate)
//       .Method("child", [](Node& node, int position) { return node.ChildAt(position - 1); })
//       .Property("id", &Node::GetId, &Node::SetId);
//
// Parameters:
//   bool                      any value, by its truth
//   numbers, std::string      either is taken for the other; whole types round down
//   T&, std::shared_ptr<T>    an Object of that class; a Table, for one
//   Value                     anything, tables as copies
//   Ref                       anything, tables as handles
//   Args                      all the remaining arguments, tables as handles
//   std::optional<T>          nil or a T
//   anything with a Codec     read from a copy
// An argument that does not fit fails the script with "bad argument".
//
// Results: nothing, whatever makes a Value or has a Codec, a std::tuple or Results for several,
// a Result<T> whose error fails the script, or Yield.

namespace tovimar::script {

/// An argument that keeps its identity.
struct Ref {
  Value value;
};

/// Any number of results.
struct Results {
  List values;
  bool yield = false;
};

/// Suspends the calling Coroutine, whose Resume gives `values`.
struct Yield {
  List values;
};

namespace detail {

/// A function that takes tables as handles and may have several results.
struct Native {
  std::function<Results(Args)> body;
  Value operator()(Args arguments) const { return First(body(arguments).values); }
};

[[noreturn]] void ThrowBadArgument(std::size_t index, std::string_view expected, const Value& got);

template <typename T, template <typename...> class Template>
inline constexpr bool kIs = false;
template <template <typename...> class Template, typename... A>
inline constexpr bool kIs<Template<A...>, Template> = true;

template <typename T>
decltype(auto) ReadArgument(Args arguments, std::size_t index) {
  const Value& value = arguments[index];
  const auto require = [&](auto read, std::string_view expected) {
    if (!read) ThrowBadArgument(index, expected, value);
    return read;
  };
  if constexpr (std::same_as<T, Args>) {
    return arguments.From(index);
  } else if constexpr (std::same_as<T, Ref>) {
    return Ref{value};
  } else if constexpr (std::same_as<T, Value>) {
    return Copy(value);
  } else if constexpr (std::same_as<T, bool>) {
    return value.IsTruthy();
  } else if constexpr (std::same_as<T, std::string> || std::same_as<T, std::string_view>) {
    return std::string(*require(value.ToText(), "string"));
  } else if constexpr (std::floating_point<T>) {
    return static_cast<T>(*require(value.ToNumber(), "number"));
  } else if constexpr (std::integral<T>) {
    const double whole = std::floor(*require(value.ToNumber(), "number"));
    return T(*require(FromValue<T>(whole), "number in range"));
  } else if constexpr (kIs<T, std::optional>) {
    return value.IsNil() ? T() : T(ReadArgument<typename T::value_type>(arguments, index));
  } else if constexpr (kIs<T, std::shared_ptr>) {
    using Held = std::remove_const_t<typename T::element_type>;
    return T(require(value.AsObject<Held>(), std::same_as<Held, Table> ? "table" : "object"));
  } else if constexpr (std::derived_from<T, Object>) {
    return *ReadArgument<std::shared_ptr<T>>(arguments, index);  // `arguments` keeps it alive.
  } else {
    const Value copy = Copy(value);
    auto read = FromValue<T>(copy);
    if (!read && copy.IsRecord() && copy.Fields().empty()) read = FromValue<T>(List());
    return T(*require(std::move(read), "table"));
  }
}

template <typename T>
Value WriteResult(T&& result) {
  if constexpr (std::is_constructible_v<Value, T>) {
    return Value(std::forward<T>(result));
  } else {
    return ToValue(result);
  }
}

template <typename T>
Results WriteResults(T result) {
  if constexpr (std::same_as<T, Results>) {
    return result;
  } else if constexpr (std::same_as<T, Yield>) {
    return {.values = std::move(result.values), .yield = true};
  } else if constexpr (kIs<T, Result>) {
    if (!result) throw ScriptError(result.Message());
    if constexpr (std::same_as<T, Result<>>) {
      return {};
    } else {
      return WriteResults(*std::move(result));
    }
  } else if constexpr (kIs<T, std::tuple> || kIs<T, std::pair>) {
    return std::apply([](auto&... each) { return Results{List{WriteResult(each)...}}; }, result);
  } else {
    Results results;
    results.values.push_back(WriteResult(std::move(result)));
    return results;
  }
}

template <typename R, typename... A>
struct Signature {
  template <typename F, std::size_t... I>
  static Results Apply(F& callable, [[maybe_unused]] Args arguments, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      std::invoke(callable, ReadArgument<std::remove_cvref_t<A>>(arguments, I)...);
      return {};
    } else {
      return WriteResults(
          std::invoke(callable, ReadArgument<std::remove_cvref_t<A>>(arguments, I)...));
    }
  }
  template <typename F>
  static Native Adapt(F callable) {
    return {[callable = std::move(callable)](Args arguments) mutable {
      return Apply(callable, arguments, std::index_sequence_for<A...>());
    }};
  }
};

template <typename R, typename... A>
Signature<R, A...> Unpack(std::function<R(A...)>);
template <typename F>
auto SignatureOf(F callable) -> decltype(Unpack(std::function(callable)));
template <typename R, typename C, typename... A>
Signature<R, C&, A...> SignatureOf(R (C::*)(A...));
template <typename R, typename C, typename... A>
Signature<R, C&, A...> SignatureOf(R (C::*)(A...) const);
template <typename R, typename C>
requires std::is_object_v<R> Signature<R, C&> SignatureOf(R C::*);

template <typename F>
Native Adapt(F callable) {
  return decltype(SignatureOf(callable))::Adapt(std::move(callable));
}

struct ClassInfo {
  struct Property {
    Native get;
    Native set;
  };

  std::string name;
  bool (*isInstance)(const Object&) = nullptr;
  const ClassInfo* base = nullptr;
  bool weak = false;
  StringMap<Value> methods;
  StringMap<Property> properties;
  std::function<Value(Object&, const Value&)> index;
  std::function<void(Object&, const Value&, const Value&)> newIndex;
  Native length;
  Native call;
  Native toString;
};

ClassInfo& DeclareClass(const std::type_info& type);

}  // namespace detail

/// A function for scripts, with its arguments checked and converted. C++ can call it too.
template <typename F>
Value Wrap(F callable) {
  return Value(Function(detail::Adapt(std::move(callable))));
}

/// The same, doing nothing once the lifetime has ended: scripts may keep a function for ever.
template <typename F>
Value Wrap(const Lifetime& lifetime, F callable) {
  return Value(Function(detail::Native{lifetime.Bind(detail::Adapt(std::move(callable)).body)}));
}

/// Describes, once per runtime state, what scripts can do with objects of class `T`; a module's
/// constructor is the place. Any Value that holds such an object then crosses as one, keeping its
/// identity. An object of a class without a description has that of its nearest described base,
/// so describe bases first; with none, scripts can only hand it on.
template <std::derived_from<Object> T, typename Base = void>
class Class {
 public:
  explicit Class(std::string name) : info_(detail::DeclareClass(typeid(T))) {
    info_.name = std::move(name);
    info_.isInstance = [](const Object& object) {
      return dynamic_cast<const T*>(&object) != nullptr;
    };
    if constexpr (!std::is_void_v<Base>) {
      info_.base = &detail::DeclareClass(typeid(Base));
      info_.weak = info_.base->weak;
    }
  }

  /// Scripts do not keep these objects alive: using one that is gone is an error, and handing it
  /// back gives nil. For what C++ owns and what holds script functions, such as an element.
  Class& Weak() {
    info_.weak = true;
    return *this;
  }

  /// `object:name(...)`: a member function, or a callable whose first parameter is the object.
  template <typename F>
  Class& Method(std::string name, F callable) {
    info_.methods.insert_or_assign(std::move(name), Wrap(std::move(callable)));
    return *this;
  }

  /// `object.name`, from a getter or a data member; read-only without a setter.
  template <typename Get>
  Class& Property(std::string name, Get get) {
    info_.properties[std::move(name)].get = detail::Adapt(std::move(get));
    return *this;
  }
  template <typename Get, typename Set>
  Class& Property(std::string name, Get get, Set set) {
    info_.properties[name].set = detail::Adapt(std::move(set));
    return Property(std::move(name), std::move(get));
  }

  /// Makes it a proxy: `Value read(T&, const Value& key)` answers every other key.
  template <typename F>
  Class& Index(F read) {
    info_.index = [read](Object& object, const Value& key) -> Value {
      return std::invoke(read, static_cast<T&>(object), key);
    };
    return *this;
  }
  /// `write(T&, const Value& key, const Value& value)` takes every other write, tables as handles.
  template <typename F>
  Class& NewIndex(F write) {
    info_.newIndex = [write](Object& object, const Value& key, const Value& value) {
      std::invoke(write, static_cast<T&>(object), key, value);
    };
    return *this;
  }

  /// `#object`, `object(...)` and `tostring(object)`, each given like a method.
  template <typename F>
  Class& Length(F callable) {
    info_.length = detail::Adapt(std::move(callable));
    return *this;
  }
  template <typename F>
  Class& Call(F callable) {
    info_.call = detail::Adapt(std::move(callable));
    return *this;
  }
  template <typename F>
  Class& ToString(F callable) {
    info_.toString = detail::Adapt(std::move(callable));
    return *this;
  }

 private:
  detail::ClassInfo& info_;
};

/// `container[key]` as a script would read it, from a record, a list, a table or a bound object;
/// nil from anything else. Throws ScriptError.
Value Index(const Value& container, const Value& key);
/// `container[key] = value` for a table or a bound object. Throws ScriptError.
void Assign(const Value& container, const Value& key, const Value& value);

}  // namespace tovimar::script
