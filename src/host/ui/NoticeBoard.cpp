#include "host/ui/NoticeBoard.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <utility>

#include "engine/core/Text.h"
#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"
#include "host/core/Notices.h"
#include "host/view/Hud.h"

namespace tovimar::host {
namespace {

constexpr double kTop = 56;
constexpr double kGap = 8;
/// The part of a window where its title is, which no notice may cover.
constexpr double kTitleHeight = 56;
constexpr double kPaddingX = 16;
constexpr double kPaddingY = 8;
constexpr double kFontSize = 15;
constexpr double kLineHeight = 22;
constexpr double kWidestShare = 0.7;
constexpr std::size_t kMostLines = 4;
constexpr gui::Color kCardColor = gui::Color::Rgb(0x111827, 235);

gui::Font FontOf(const Notice& notice) {
  return {.size = static_cast<int>(kFontSize * notice.scaling), .bold = notice.bold};
}

std::vector<std::string> Wrap(const Notice& notice, double width) {
  std::vector<std::string> lines;
  for (const std::string& paragraph : text::Words(notice.text, "\r\n")) {
    for (std::string_view rest = paragraph; !rest.empty() && lines.size() < kMostLines;) {
      rest.remove_prefix(lines.emplace_back(gui::FitLine(rest, FontOf(notice), width)).size());
    }
  }
  return lines;
}

/// Callers ask for pure red or green, which is hard to read on the dark card.
gui::Color Lightened(gui::Color color) {
  const auto lighten = [](std::uint8_t channel) {
    return static_cast<std::uint8_t>(135 + channel * 120 / 255);
  };
  return {lighten(color.r), lighten(color.g), lighten(color.b)};
}

bool CrossesTheMiddle(const gui::Rect& rect, const gui::Size& screen) {
  return rect.x <= screen.width / 2 && rect.Right() >= screen.width / 2;
}

/// Where the cards begin: below the menus, and below a small window in the upper quarter of the
/// middle that reaches further down than they do, such as a lesson's unfold button (on a 4:3 screen
/// it hangs from the top of the canvas, below the band).
double TopOfCards(const gui::Container& board) {
  const gui::Container* root = board.Parent();
  if (root == nullptr) return kTop;
  const gui::Size screen = board.LocalSize();
  double top = kTop;
  for (const auto& window : root->Children()) {
    const gui::Rect rect = window->Bounds();
    if (window.get() == &board || !window->IsShown() || rect.y >= screen.height / 4 ||
        rect.Bottom() <= kTop || !CrossesTheMiddle(rect, screen) ||
        rect.height > screen.height / 4) {
      continue;
    }
    top = std::max(top, rect.Bottom() + kGap);
  }
  return top;
}

/// The window in front that the cards could hide, in the board's coordinates: the topmost one that
/// crosses the middle of the screen below `top` and is smaller than the screen.
std::optional<gui::Rect> FrontWindow(const gui::Container& board, double top) {
  const gui::Container* root = board.Parent();
  if (root == nullptr) return std::nullopt;
  const gui::Size screen = board.LocalSize();
  const auto& windows = root->Children();
  for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
    const gui::Rect rect = (*window)->Bounds();
    if (window->get() == &board || !(*window)->IsShown() || rect.Bottom() <= top ||
        rect.x > screen.width / 2 || rect.Right() < screen.width / 2) {
      continue;
    }
    if (rect.width >= screen.width && rect.height >= screen.height) return std::nullopt;
    return rect;
  }
  return std::nullopt;
}

/// Where the cards go, from the top, in this order: above the window in front, below it but clear
/// of the item bar, and at last over its body, under its title.
std::vector<std::pair<double, double>> FreeSpans(const gui::Container& board) {
  constexpr double kEndless = std::numeric_limits<double>::infinity();
  const double top = TopOfCards(board);
  const auto front = FrontWindow(board, top);
  if (!front) return {{top, kEndless}};
  return {{top, front->y - kGap},
          {std::max(top, front->Bottom() + kGap), board.LocalSize().height - ItemBarReach() - kGap},
          {std::max(top, front->y + kTitleHeight), kEndless}};
}

/// The top of the card at `rect`, moved below each window beside the middle that it would cover,
/// such as a wallet at the top right: the window in front is the spans' business, and one as wide
/// as the screen lies underneath. A card that would leave the screen so keeps its place.
double ClearOfWindowsBeside(const gui::Container& board, gui::Rect rect) {
  const gui::Container* root = board.Parent();
  if (root == nullptr) return rect.y;
  const gui::Size screen = board.LocalSize();
  const double wanted = rect.y;
  const auto& windows = root->Children();
  // Each pass moves below one window, which it then leaves behind.
  for (std::size_t pass = 0; pass < windows.size(); ++pass) {
    const auto beside = std::ranges::find_if(windows, [&](const auto& window) {
      const gui::Rect bounds = window->Bounds();
      return window.get() != &board && window->IsShown() && !CrossesTheMiddle(bounds, screen) &&
             !rect.Intersection(bounds).IsEmpty();
    });
    if (beside == windows.end()) break;
    rect.y = (*beside)->Bounds().Bottom() + kGap;
  }
  return rect.Bottom() <= screen.height ? rect.y : wanted;
}

bool TakesPresses(const gui::Control& control) {
  switch (control.kind) {
    case gui::Control::Kind::Button:
    case gui::Control::Kind::Field:
    case gui::Control::Kind::CheckBox:
    case gui::Control::Kind::Radio:
    case gui::Control::Kind::Select:
      return control.enabled && !control.rect.IsEmpty();
    case gui::Control::Kind::Text:
    case gui::Control::Kind::Other:
      break;
  }
  return false;
}

/// Where the controls are that a press reaches now, in the board's coordinates.
std::vector<gui::Rect> ReachableControls(const gui::Container& board) {
  std::vector<gui::Rect> controls;
  const gui::Container* root = board.Parent();
  const gui::Screen* screen = FindModule<gui::Screen>();
  if (root == nullptr || screen == nullptr) return controls;
  for (const auto& window : root->Children()) {
    if (window.get() == &board || !window->IsShown()) continue;
    for (const gui::Control& control : window->ListControls()) {
      if (!TakesPresses(control)) continue;
      const auto hit = screen->ContainerAt(control.rect.Center());
      if (!hit || !window->Encloses(*hit)) continue;
      controls.push_back(
          gui::Rect::At(board.FromScreen(control.rect.Position()), control.rect.GetSize()));
    }
  }
  return controls;
}

/// The texts that show, in the board's coordinates: `front`, those of the window in front, its
/// title first, and `under`, those of the windows under it that it leaves in view, such as the
/// title of a page behind a popup. The window in front is the topmost one across the middle of the
/// screen. A page on a scaled design canvas is a window as large as the canvas, or the screen, with
/// its card somewhere inside, so its title is not at the top of its window; such a popup takes the
/// presses over all its canvas but only shades what lies there beside its card, which is where its
/// controls and texts are.
struct Texts {
  std::vector<gui::Rect> front;
  std::vector<gui::Rect> under;
};

Texts TextsShown(const gui::Container& board) {
  Texts texts;
  const gui::Container* root = board.Parent();
  const gui::Screen* screen = FindModule<gui::Screen>();
  if (root == nullptr || screen == nullptr) return texts;
  const gui::Size size = board.LocalSize();
  const auto& windows = root->Children();
  const auto front = std::find_if(windows.rbegin(), windows.rend(), [&](const auto& window) {
    return window.get() != &board && window->IsShown() && CrossesTheMiddle(window->Bounds(), size);
  });
  if (front == windows.rend()) return texts;
  const auto toBoard = [&](const gui::Rect& rect) {
    return gui::Rect::At(board.FromScreen(rect.Position()), rect.GetSize());
  };
  // Where the window in front has its card: around all it describes.
  std::optional<gui::Rect> card;
  for (const gui::Control& control : (*front)->ListControls()) {
    if (control.rect.IsEmpty()) continue;
    const gui::Rect rect = toBoard(control.rect);
    if (!card) {
      card = rect;
      continue;
    }
    const double left = std::min(card->x, rect.x);
    const double top = std::min(card->y, rect.y);
    card = gui::Rect{left, top, std::max(card->Right(), rect.Right()) - left,
                     std::max(card->Bottom(), rect.Bottom()) - top};
  }
  const gui::Rect frontBounds = (*front)->Bounds();
  // A canvas reaches across the screen one way at least, though it may leave bands the other way.
  const bool frontShades = frontBounds.width >= size.width || frontBounds.height >= size.height;
  for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
    if (window->get() == &board || !(*window)->IsShown()) continue;
    const bool isFront = window == front;
    for (const gui::Control& control : (*window)->ListControls()) {
      if (control.kind != gui::Control::Kind::Text || control.rect.IsEmpty()) continue;
      const auto hit = screen->ContainerAt(control.rect.Center());
      const gui::Rect rect = toBoard(control.rect);
      const bool shown = hit && (*window)->Encloses(*hit);
      const bool shaded = !isFront && frontShades && hit && (*front)->Encloses(*hit) &&
                          (!card || card->Intersection(rect).IsEmpty());
      if (!shown && !shaded) continue;
      (isFront ? texts.front : texts.under).push_back(rect);
    }
  }
  return texts;
}

/// The top of the card at `rect`, moved below each of `hidden` that it would cover, such as the
/// tabs of a page that reaches up under the top of the screen; none where it would leave the
/// screen so.
std::optional<double> ClearOf(const gui::Container& board, const std::vector<gui::Rect>& hidden,
                              gui::Rect rect) {
  constexpr double kSlack = 1;
  // Each pass moves below one, which it then leaves behind.
  for (std::size_t pass = 0; pass < hidden.size(); ++pass) {
    const auto covered = std::ranges::find_if(hidden, [&](const gui::Rect& other) {
      const gui::Rect common = rect.Intersection(other);
      return common.width > kSlack && common.height > kSlack;
    });
    if (covered == hidden.end()) break;
    rect.y = covered->Bottom() + kGap;
  }
  if (rect.Bottom() > board.LocalSize().height) return std::nullopt;
  return rect.y;
}

}  // namespace

struct NoticeBoard::Card {
  Notice notice;
  std::vector<std::string> lines;
  gui::Rect rect;
};

NoticeBoard::NoticeBoard()
    : Container("NoticeBoard"), changes_(Use<Notices>().changed.Connect([this] { Invalidate(); })) {
  Place(gui::Anchor::Fill, {});
  SetZOrder(std::numeric_limits<int>::max());
  SetClickThrough(true);
}

std::vector<NoticeBoard::Card> NoticeBoard::LayOut() const {
  const double screenWidth = LocalSize().width;
  const double screenHeight = LocalSize().height;
  const auto spans = FreeSpans(*this);
  // What a card keeps clear of, the first of these that leaves it room: the controls that take
  // presses, every text of the page in front and the texts of the pages under it that show; the
  // controls and the texts of the page in front; the controls and the page's title.
  std::optional<std::array<std::vector<gui::Rect>, 3>> hidden;
  const auto tiers = [&]() -> const std::array<std::vector<gui::Rect>, 3>& {
    if (!hidden) {
      std::vector<gui::Rect> controls = ReachableControls(*this);
      const Texts texts = TextsShown(*this);
      std::vector<gui::Rect> titled = controls;
      if (!texts.front.empty()) titled.push_back(texts.front.front());
      controls.insert(controls.end(), texts.front.begin(), texts.front.end());
      std::vector<gui::Rect> all = controls;
      all.insert(all.end(), texts.under.begin(), texts.under.end());
      hidden.emplace(std::array{std::move(all), std::move(controls), std::move(titled)});
    }
    return *hidden;
  };
  struct Shape {
    std::vector<std::string> lines;
    double width = 0;
    double height = 0;
  };
  std::vector<Notice> notices = Use<Notices>().Shown();
  std::vector<Shape> shapes;
  for (const Notice& notice : notices) {
    Shape& shape = shapes.emplace_back();
    shape.lines = Wrap(notice, screenWidth * kWidestShare);
    for (const auto& line : shape.lines) {
      shape.width = std::max(shape.width, gui::TextWidth(line, FontOf(notice)));
    }
    shape.width += 2 * kPaddingX;
    shape.height = kLineHeight * static_cast<double>(shape.lines.size()) + 2 * kPaddingY;
  }
  // The cards, each clear of what the tiers from `first` on let it be: a card that the ones above
  // it push off the screen has them all laid out again with fewer things kept clear of.
  const auto stack = [&](std::size_t first) {
    const auto place = [&](const gui::Rect& rect) {
      const gui::Rect beside{rect.x, ClearOfWindowsBeside(*this, rect), rect.width, rect.height};
      for (std::size_t tier = first; tier < tiers().size(); ++tier) {
        if (const auto clear = ClearOf(*this, tiers()[tier], beside)) return *clear;
      }
      return beside.y;
    };
    std::vector<gui::Rect> rects;
    auto span = spans.begin();
    double y = span->first;
    for (const Shape& shape : shapes) {
      const double x = (screenWidth - shape.width) / 2;
      y = place({x, y, shape.width, shape.height});
      // The last span has room for all; the cards keep their order.
      while (y + shape.height > span->second && std::next(span) != spans.end()) {
        y = place({x, (++span)->first, shape.width, shape.height});
      }
      rects.push_back({x, y, shape.width, shape.height});
      y += shape.height + kGap;
    }
    return rects;
  };
  std::vector<gui::Rect> rects;
  for (std::size_t first = 0; first < 3; ++first) {
    rects = stack(first);
    if (std::ranges::all_of(rects,
                            [&](const gui::Rect& rect) { return rect.Bottom() <= screenHeight; })) {
      break;
    }
  }
  std::vector<Card> cards;
  for (std::size_t i = 0; i < notices.size(); ++i) {
    cards.push_back({std::move(notices[i]), std::move(shapes[i].lines), rects[i]});
  }
  return cards;
}

void NoticeBoard::OnPaint(gui::Painter& painter) {
  for (const Card& card : LayOut()) {
    painter.SetFont(FontOf(card.notice));
    painter.SetPen(kCardColor);
    painter.FillRoundedRect(card.rect, kPaddingY);
    painter.SetPen(Lightened(gui::Color::Parse(card.notice.color).value_or(gui::kWhite)));
    gui::Rect row{card.rect.x, card.rect.y + kPaddingY, card.rect.width, kLineHeight};
    for (const std::string& line : card.lines) {
      painter.DrawCenteredText(row, line);
      row.y += kLineHeight;
    }
  }
}

void NoticeBoard::Describe(std::vector<gui::Control>& controls) const {
  for (const Card& card : LayOut()) {
    controls.push_back({.label = card.notice.text, .rect = ToScreen(card.rect)});
  }
}

}  // namespace tovimar::host
