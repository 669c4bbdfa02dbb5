#pragma once

#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "engine/core/Lifetime.h"
#include "engine/gui/Image.h"

namespace tovimar::app {

/// `<picture src>`: a PNG or JPEG from a file or an http(s) address, fitted into the element, or a
/// sprite of a texture as an image string names it. No token goes with the request. Until it has
/// come, or if it never does, a plain shape stands in.
class Picture : public ruz::ui::Element {
 public:
  Picture() : Element("Picture") {}
  ~Picture() override;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  void RenderContent(gui::Painter& painter) override;

  /// How many pictures are on their way over the network now, for a screenshot that waits for
  /// what its pages show.
  static int Coming();

 private:
  void OnAttach() override;
  void OnAttrValueChange(std::string_view name, const Value& value, const Value& old) override;
  void Load();
  void Show(Result<gui::Image> image);

  std::string source_;
  std::optional<gui::Image> image_;
  /// While its fetch is counted in Coming.
  bool coming_ = false;
  Lifetime request_;
};

}  // namespace tovimar::app
