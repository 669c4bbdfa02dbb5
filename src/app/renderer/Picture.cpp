#include "app/renderer/Picture.h"

#include <algorithm>
#include <utility>

#include "engine/fs/Paths.h"
#include "engine/gui/Painter.h"
#include "engine/gui/Textures.h"
#include "engine/gui/Theme.h"
#include "engine/net/HttpClient.h"

namespace tovimar::app {
namespace {

constexpr std::size_t kLargestDownload = 16 << 20;

void PaintPlaceholder(gui::Painter& painter, const gui::Rect& box) {
  const gui::Point middle = box.Center();
  const double unit = std::min(box.width, box.height) / 8;
  const gui::Point hills[] = {
      {middle.x - 2 * unit, middle.y + unit},   {middle.x - 0.6 * unit, middle.y - unit},
      {middle.x + 0.8 * unit, middle.y + unit}, {middle.x, middle.y + unit},
      {middle.x + unit, middle.y - 0.2 * unit}, {middle.x + 2 * unit, middle.y + unit}};
  painter.SetPen(gui::theme::kOutline);
  painter.FillTriangles(hills);
}

/// A rectangle of a texture, "path#left top width height" with or without margins, is drawn as
/// backgrounds are: stretched, or in nine slices.
bool IsSprite(std::string_view source) {
  const auto named = gui::ImageString::Parse(source);
  return named.source || named.margins;
}

int comingCount = 0;

}  // namespace

Picture::~Picture() {
  if (coming_) --comingCount;
}

int Picture::Coming() { return comingCount; }

void Picture::OnAttach() {
  Element::OnAttach();
  Load();
}

void Picture::OnAttrValueChange(std::string_view name, const Value& value, const Value& old) {
  Element::OnAttrValueChange(name, value, old);
  if (name == "src") Load();
}

void Picture::Load() {
  const std::string source = GetAttrStringValue("src", "");
  if (std::exchange(source_, source) == source) return;
  request_.Reset();
  if (std::exchange(coming_, false)) --comingCount;
  image_.reset();
  Invalidate();

  if (IsSprite(source)) return;
  if (!source.starts_with("http://") && !source.starts_with("https://")) {
    if (source.empty()) return;
    // What follows "?" only tells one version of a file from the next. A resource path names a
    // picture that ships with the application or came with an update.
    const std::string file = source.substr(0, source.rfind('?'));
    Show(gui::Image::Load(fs::FindResource(file).value_or(fs::Resolve(file))));
    return;
  }
  coming_ = true;
  ++comingCount;
  const net::HttpCall call = net::Fetch({.url = source, .maxResponseSize = kLargestDownload},
                                        request_.Bind([this](const net::HttpResponse& response) {
                                          if (std::exchange(coming_, false)) --comingCount;
                                          Show(gui::Image::Decode(response.body));
                                        }));
  request_.Keep(Subscription([call] { call.Cancel(); }));
}

void Picture::Show(Result<gui::Image> image) {
  if (image && !image->IsEmpty()) image_ = *std::move(image);
  Invalidate();
}

void Picture::RenderContent(gui::Painter& painter) {
  const gui::Rect box = GetContentGeometry();
  if (IsSprite(source_)) {
    // The pen tints a texture; a picture shows its own colours.
    painter.SetPen(gui::kWhite);
    return painter.DrawTexture(box, source_);
  }
  if (!image_) return PaintPlaceholder(painter, box);

  // It covers the element, and what sticks out is cut off.
  const double scale = std::max(box.width / image_->Width(), box.height / image_->Height());
  const gui::Size size{image_->Width() * scale, image_->Height() * scale};
  const auto saved = painter.Saved();
  painter.Clip(box);
  painter.DrawImage(gui::Rect::At(box.Center() - gui::Point{size.width / 2, size.height / 2}, size),
                    *image_);
}

}  // namespace tovimar::app
