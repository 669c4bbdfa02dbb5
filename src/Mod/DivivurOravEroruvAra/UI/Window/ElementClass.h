#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Value.h"

namespace tovimar::ruz::ui {

class Element;

/// What a tag stands for: a way to make elements. Make it with std::make_shared.
class ElementClass : public Object, public std::enable_shared_from_this<ElementClass> {
 public:
  using Factory = std::function<std::shared_ptr<Element>()>;

  explicit ElementClass(Factory factory) : factory_(std::move(factory)) {}

  /// The one class whose elements are default-constructed `T`s.
  template <typename T>
  static const std::shared_ptr<ElementClass>& Of() {
    static const auto only = std::make_shared<ElementClass>([] { return std::make_shared<T>(); });
    return only;
  }

  /// An element that knows its class and has yet to be initialised.
  std::shared_ptr<Element> New();

 private:
  const Factory factory_;
};

using ElementClassPtr = std::shared_ptr<ElementClass>;

}  // namespace tovimar::ruz::ui
