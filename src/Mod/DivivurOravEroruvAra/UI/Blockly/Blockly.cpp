/*
 * Runs the block workspace: it builds the set of block types, keeps the top-level blocks, paints
 * them, sends mouse and key events to their parts, and converts the result to script text and XML.
 * Painting goes through a cached layer that holds everything except the current block; each frame
 * compares fingerprints of the blocks with those of the last frame and repaints only the
 * rectangles that differ, then the toolbox and the current block go on top. Mouse handling shares
 * the weak references for focus, capture and press target, which are read again after a handler
 * has run because a handler may delete blocks. List order matters to both halves: later blocks
 * paint over earlier ones and are hit first.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blockly.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlocklyBinding.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlocklyEditor.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/ModBlocks.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Helper.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/ElementManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Event.h"
#include "engine/core/Log.h"
#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/State.h"
#include "engine/script/Formatter.h"

namespace tovimar::ruz::blockly {
namespace {

constexpr int kToolBoxWidth = Const::ToolBoxWidthUnitCount * Const::UnitSize;
constexpr int kPanThreshold = Const::UnitSize;
constexpr double kGridStep = 5 * Const::UnitSize;
const gui::Color kToolBoxBackground = gui::Color::Rgb(0xeceef2);
const gui::Color kGridLine = gui::Color::Rgb(0xe3e6eb);
constexpr const char* kOverlayStyle =
    "position: absolute; left: 0px; top: 0px; width: 0px; height: 0px; overflow: hidden; "
    "background-color: #ff0000;";

const ui::BaseStyle& BlocklyStyle() {
  // A function-local static, because the constructor passes its address to Element; one object
  // serves every Blockly and stays valid until the program ends.
  static const ui::BaseStyle style{ui::StyleRecord::ParseString("padding: 2px")};
  return style;
}

/// The first element of that name in document order, found without recursion.
const xml::Node* FindFirst(const xml::Node& root, std::string_view name) {
  std::vector<const xml::Node*> pending{&root};
  while (!pending.empty()) {
    const xml::Node* node = pending.back();
    pending.pop_back();
    if (node->IsElement() && node->name == name) return node;
    // Children go on the stack in reverse so that the first child is popped first. For children A
    // and B the stack receives B, then A, so A and its whole subtree are searched before B.
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
      pending.push_back(&*child);
    }
  }
  return nullptr;
}

}  // namespace

void Blockly::Register() {
  auto& elements = Use<ui::ElementManager>();
  elements.RegisterByTagName("Blockly", ui::ElementClass::Of<Blockly>());
  elements.RegisterByTagName("BlocklyEditor", ui::ElementClass::Of<BlocklyEditor>());
  BindBlockly();
}

Blockly::Blockly() : Element("Blockly", &BlocklyStyle()) { SetCanFocus(true); }

Blockly::~Blockly() = default;

ui::Element* Blockly::Init(const ui::XmlNodePtr& xmlNode, ui::Window* window, ui::Element* parent) {
  // Nothing else is set up when the base refuses, so toolbox and editor exist only after a
  // successful Init.
  if (!Element::Init(xmlNode, window, parent)) return nullptr;
  toolbox_.Init(*this);
  editor_ = std::make_shared<BlocklyEditor>();
  xml::Node overlay{.name = "BlocklyEditor"};
  overlay.attr.Set("style", kOverlayStyle);
  editor_->Init(ui::ShareNode(std::move(overlay)), window, this);
  editor_->SetVisible(false);
  AppendChildElement(editor_);

  // Built-in definitions are registered before those from mods. DefineBlock overwrites by type, so
  // a mod that uses an existing type name replaces the built-in block, while its categories are
  // appended after the built-in ones.
  const BlockSet& set = GetAttrStringValue("type", "") == "vue" ? VueBlocks() : Blocks();
  for (const auto& definition : set.GetAllBlocks()) DefineBlock(definition);
  BlockSet added = AskMods(set.GetCategoryList());
  for (const auto& definition : added.blocks) DefineBlock(definition);
  std::vector<BlockCategory> categories = set.GetCategoryList();
  categories.insert(categories.end(), added.categories.begin(), added.categories.end());
  toolbox_.SetCategoryList(std::move(categories));
  return this;
}

void Blockly::DefineBlock(std::shared_ptr<const BlockDefinition> definition) {
  if (!definition) return;
  const std::string type = definition->type;
  block_types_[type] = std::move(definition);
}

BlockPtr Blockly::GetBlockInstanceByType(const std::string& type) {
  const auto found = block_types_.find(type);
  if (found == block_types_.end()) return nullptr;
  BlockPtr block = Block::Create();
  block->Init(this, found->second);
  return block;
}

BlockPtr Blockly::GetBlockInstanceByXmlNode(const xml::Node& xmlNode) {
  BlockPtr block = GetBlockInstanceByType(xmlNode.attr["type"].TextOr());
  if (block) block->LoadFromXmlNode(xmlNode);
  return block;
}

void Blockly::ClearBlocks() {
  // A handler may still be running for one of them.
  for (BlockPtr& block : blocks_) DestroyLater(std::move(block));
  blocks_.clear();
  currentBlock_.reset();
  // The layer record still holds the addresses of the old blocks, and a later block may be
  // allocated at one of them. Marking the layer stale makes the next UpdateLayer skip the
  // comparison and draw the whole picture.
  layerStale_ = true;
  focusUI_ = {};
  mouseCaptureUI_ = {};
  downTarget_ = {};
  if (editor_) editor_->SetVisible(false);
  Invalidate();
}

void Blockly::ForEach(const PartCallback& callback) {
  // Iterates over a copy, so the callback may add or remove top-level blocks without invalidating
  // the loop, and each block stays alive until its turn is over.
  const std::vector<BlockPtr> blocks = blocks_;
  for (const BlockPtr& block : blocks) {
    callback(*block);
    block->ForEach(callback);
  }
}

std::size_t Blockly::GetBlockIndex(const Block& block) const {
  const auto found = std::ranges::find(blocks_, &block, &BlockPtr::get);
  return found == blocks_.end() ? 0 : static_cast<std::size_t>(found - blocks_.begin()) + 1;
}

void Blockly::AddBlock(const BlockPtr& block, bool isHeadBlock) {
  if (!block) return;
  const std::size_t index = GetBlockIndex(*block);
  if (index == 0) {
    blocks_.insert(isHeadBlock ? blocks_.begin() : blocks_.end(), block);
    return;
  }
  // This is an exchange, not a rotation: with A, B, C in the list, AddBlock(A) gives C, B, A. The
  // minus one undoes the 1-based result of GetBlockIndex.
  std::swap(blocks_[index - 1], isHeadBlock ? blocks_.front() : blocks_.back());
}

void Blockly::RemoveBlock(const Block& block) {
  const auto found = std::ranges::find(blocks_, &block, &BlockPtr::get);
  if (found == blocks_.end()) return;
  // Handed over before the erase, while the iterator is still valid. The onDestroyBlock callback
  // is not fired here; handleDelete does that itself.
  DestroyLater(*found);
  blocks_.erase(found);
}

void Blockly::OnCreateBlock(Block& block) const {
  if (onCreateBlock) onCreateBlock(block);
}

void Blockly::OnDestroyBlock(Block& block) const {
  if (onDestroyBlock) onDestroyBlock(block);
}

void Blockly::SetFocusUI(BlockInputField* part) { focusUI_ = part ? part->Weak() : PartRef(); }

void Blockly::SetCurrentBlock(Block* block) {
  currentBlock_ = block ? block->weak_from_this() : std::weak_ptr<Block>();
  // The layer needs no stale mark here. DrawnNow leaves out the current block, so Damage sees the
  // old current block as arriving and the new one as gone, and repaints just those places.
  Invalidate();
}

void Blockly::RenderWorkspace(gui::Painter& painter, const gui::Rect& content) const {
  const auto saved = painter.Saved();
  painter.Clip({kToolBoxWidth, 0, content.width - kToolBoxWidth, content.height});
  painter.SetPen(kGridLine);
  // std::fmod keeps the sign of its first argument, so the remainder lies between minus and plus
  // one grid step. Taking off one more step puts the first line at or left of the workspace edge
  // for any pan offset; the clip hides what falls outside.
  const double startX = kToolBoxWidth + std::fmod(offsetX - kToolBoxWidth, kGridStep) - kGridStep;
  for (double x = startX; x < content.width; x += kGridStep) {
    painter.DrawLine({x, 0}, {x, content.height});
  }
  for (double y = std::fmod(offsetY, kGridStep) - kGridStep; y < content.height; y += kGridStep) {
    painter.DrawLine({kToolBoxWidth, y}, {content.width, y});
  }
  painter.Translate({static_cast<double>(offsetX), static_cast<double>(offsetY)});
  const Block* current = GetCurrentBlock();
  for (const BlockPtr& block : blocks_) {
    if (block.get() != current) block->Render(painter);
  }
}

namespace {

/// Everything of a structure that shows: its parts, where they are, what they say, and which
/// block is current. Equal prints draw alike.
std::size_t Fingerprint(Block& top, const Block* current) {
  std::size_t print = 0;
  const auto mix = [&print](std::size_t value) {
    // The running value is shifted into each step, so the order of the mixed values counts: the
    // same parts in another order give a different print.
    print ^= value + 0x9e3779b97f4a7c15U + (print << 6) + (print >> 2);
  };
  const std::hash<std::string> text;
  const auto part = [&](BlockInputField& p) {
    mix(reinterpret_cast<std::uintptr_t>(&p));
    for (const int number : {p.leftUnitCount, p.topUnitCount, p.widthUnitCount, p.heightUnitCount,
                             p.maxWidthUnitCount, p.maxHeightUnitCount}) {
      mix(static_cast<std::size_t>(number));
    }
    mix(text(p.GetLabel()));
    mix(text(p.GetValue()));
    // A structure reaching this point is never itself the current block, but a block nested in it
    // may be, and selecting that one has to change the print.
    mix(&p == current ? 1 : 0);
  };
  part(top);
  top.ForEach(part);
  return print;
}

/// More pieces than this, or more than half the picture, and it is drawn whole.
constexpr std::size_t kMostPieces = 32;

}  // namespace

// Boxes are in layer coordinates, with the pan already added. Positions in the result count
// without the current block, which matters to the index comparison in Damage.
std::vector<Blockly::Drawn> Blockly::DrawnNow() const {
  const Block* current = GetCurrentBlock();
  std::vector<Drawn> drawn;
  drawn.reserve(blocks_.size());
  for (const BlockPtr& block : blocks_) {
    if (block.get() == current) continue;
    // Its box, the tab below it and the width of a pen around.
    const gui::Rect box =
        gui::Rect{static_cast<double>(block->Left() + offsetX),
                  static_cast<double>(block->Top() + offsetY),
                  static_cast<double>(block->TotalWidth()),
                  static_cast<double>(block->TotalHeight() +
                                      2 * Const::ConnectionHeightUnitCount * Const::UnitSize)}
            .Grown(Const::UnitSize);
    drawn.push_back({block.get(), Fingerprint(*block, current), box});
  }
  return drawn;
}

// Example: the list is A, B, C and B was current, so the layer recorded A at 0 and C at 1. Once B
// is deselected, the new list has A at 0, B at 1 and C at 2. A is skipped, B adds its new box, and
// C adds both its new and old box because its index changed.
std::vector<gui::Rect> Blockly::Damage(const std::vector<Drawn>& now) const {
  std::map<const Block*, std::size_t> before;
  for (std::size_t i = 0; i < layerBlocks_.size(); ++i) before.emplace(layerBlocks_[i].block, i);
  std::vector<gui::Rect> damage;
  std::set<const Block*> kept;
  for (std::size_t i = 0; i < now.size(); ++i) {
    kept.insert(now[i].block);
    const auto old = before.find(now[i].block);
    // A block that moved in the list changes what lies over what, so it counts as changed too.
    if (old != before.end() && old->second == i && layerBlocks_[i].print == now[i].print) continue;
    damage.push_back(now[i].box);
    if (old != before.end()) damage.push_back(layerBlocks_[old->second].box);
  }
  for (const Drawn& drawn : layerBlocks_) {
    if (!kept.contains(drawn.block)) damage.push_back(drawn.box);
  }
  return damage;
}

void Blockly::UpdateLayer(const gui::Rect& content) {
  const int width = static_cast<int>(std::ceil(content.width));
  const int height = static_cast<int>(std::ceil(content.height));
  const gui::Rect picture{0, 0, static_cast<double>(width), static_cast<double>(height)};
  std::vector<Drawn> now = DrawnNow();
  std::vector<gui::Rect> damage;
  // Any change of size or pan shifts or invalidates every pixel, so the layer is created anew and
  // block prints are not consulted.
  if (layerStale_ || !layer_ || layer_->Width() != width || layer_->Height() != height ||
      layerOffsetX_ != offsetX || layerOffsetY_ != offsetY) {
    layer_.emplace(width, height);
    damage = {picture};
  } else {
    double area = 0;
    for (const gui::Rect& rect : Damage(now)) {
      // Cutting to the picture keeps the later row and column indices inside the image, since the
      // picture's edges are whole numbers and rounding outward can't pass them.
      const gui::Rect inside = rect.Intersection(picture);
      if (inside.IsEmpty()) continue;
      // Whole pixels, so that clearing and clipping cover the same ones.
      const double left = std::floor(inside.x);
      const double top = std::floor(inside.y);
      // A box from 10.4 to 20.2 becomes left 10, width 11, ending at 21.
      damage.push_back(
          {left, top, std::ceil(inside.Right()) - left, std::ceil(inside.Bottom()) - top});
      area += damage.back().width * damage.back().height;
    }
    // Every rectangle costs a full pass over the grid and all blocks, so many small ones can cost
    // more than one large pass. Overlaps are counted twice in the area. For an 800 by 600 picture,
    // the switch comes above 240000 pixels or at the 33rd rectangle.
    if (damage.size() > kMostPieces || area > picture.width * picture.height / 2) {
      damage = {picture};
    }
  }
  for (const gui::Rect& rect : damage) {
    const auto left = static_cast<std::ptrdiff_t>(rect.x);
    const auto right = static_cast<std::ptrdiff_t>(rect.Right());
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.Bottom()); ++y) {
      const auto row = layer_->Row(y);
      // RenderWorkspace draws lines and blocks but no background, so without this the old picture
      // would show through.
      std::fill(row.begin() + left, row.begin() + right, gui::Pixel{0});
    }
    gui::Painter layer(*layer_);
    layer.Clip(rect);
    RenderWorkspace(layer, content);
  }
  // Recorded for the next frame's comparison. The block pointers in it may outlive their blocks;
  // they serve only as keys and must not be dereferenced.
  layerBlocks_ = std::move(now);
  layerOffsetX_ = offsetX;
  layerOffsetY_ = offsetY;
  layerStale_ = false;
}

void Blockly::RepaintAll() {
  layerStale_ = true;
  Invalidate();
}

void Blockly::RenderContent(gui::Painter& painter) {
  const gui::Rect content = GetContentGeometry();
  const auto outer = painter.Saved();
  painter.Translate(content.Position());
  UpdateLayer(content);
  painter.DrawImage(
      {0, 0, static_cast<double>(layer_->Width()), static_cast<double>(layer_->Height())}, *layer_);
  {
    const auto saved = painter.Saved();
    painter.SetPen(kToolBoxBackground);
    painter.FillRect({0, 0, kToolBoxWidth, content.height});
    toolbox_.Render(painter);
  }
  // Drawn last and without the workspace clip, so a block being dragged stays visible over the
  // toolbox.
  if (const BlockPtr current = currentBlock_.lock()) {
    const auto saved = painter.Saved();
    painter.Translate({static_cast<double>(offsetX), static_cast<double>(offsetY)});
    current->Render(painter);
  }
}

void Blockly::OnAfterUpdateLayout() { LayOutAll(); }

void Blockly::LayOutAll(std::size_t count) {
  for (std::size_t i = 0; i < std::min(count, blocks_.size()); ++i) blocks_[i]->UpdateLayout();
  const double height = GetContentGeometry().height;
  toolbox_.SetToolBoxSize(static_cast<int>(std::ceil(height / Const::UnitSize)));
}

void Blockly::CaptureMouse(BlockInputField* ui) {
  mouseCaptureUI_ = ui ? ui->Weak() : PartRef();
  // A null part means the workspace captures the mouse for itself. GetMouseUI then returns null,
  // so a pan is not passed to blocks that slide under the pointer.
  captureSelf_ = ui == nullptr;
  ElementUI::CaptureMouse();
}

void Blockly::ReleaseMouseCapture() {
  mouseCaptureUI_ = {};
  captureSelf_ = false;
  // OnMouseUp calls this after every click, captured or not, hence the check before the base
  // release.
  if (IsMouseCaptured()) ElementUI::ReleaseMouseCapture();
}

gui::Point Blockly::GetElementPoint(const ui::MouseEvent& event) const {
  return ToElementPoint(event.GetScreenPos());
}

gui::Point Blockly::ToElementPoint(gui::Point screen) const {
  // From the content box, where drawing starts, so that what is drawn is what is hit.
  return screen - GetScreenPos() - (GetContentGeometry().Position() - GetPosition());
}

gui::Point Blockly::GetRelPoint(const ui::MouseEvent& event) const {
  return GetElementPoint(event) -
         gui::Point{static_cast<double>(offsetX), static_cast<double>(offsetY)};
}

bool Blockly::IsInnerToolBox(const ui::MouseEvent& event) const {
  const gui::Point point = GetElementPoint(event);
  return ToolBox::IsContainPoint(point.x, point.y);
}

// The delete area is the toolbox itself. It takes a screen point rather than an event, and the pan
// offset plays no part.
bool Blockly::IsInnerDeleteArea(gui::Point screen) const {
  const gui::Point point = ToElementPoint(screen);
  return ToolBox::IsContainPoint(point.x, point.y);
}

bool Blockly::IsLeftButtonHeld() { return Use<gui::Screen>().IsButtonDown(gui::MouseButton::Left); }

// Capture wins over position. Inside the toolbox the answer comes from the toolbox alone, even
// when null, so workspace blocks panned beneath it can't be hit. The toolbox is tested with
// element points because it does not pan; blocks are tested with surface points.
BlockInputField* Blockly::GetMouseUI(const ui::MouseEvent& event) {
  if (captureSelf_) return nullptr;
  if (BlockInputField* captured = mouseCaptureUI_.Get()) return captured;
  if (IsInnerToolBox(event)) {
    const gui::Point point = GetElementPoint(event);
    return toolbox_.GetMouseUI(point.x, point.y);
  }
  const gui::Point point = GetRelPoint(event);
  for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
    if (BlockInputField* hit = (*block)->GetMouseUI(point.x, point.y)) return hit;
  }
  return nullptr;
}

namespace {

/// Keeps the block of a part alive while its handler runs; a handler may delete it.
BlockPtr Hold(BlockInputField* part) {
  Block* block = part ? part->GetBlock() : nullptr;
  return block ? block->shared_from_this() : nullptr;
}

}  // namespace

void Blockly::BlurUnless(const BlockInputField* part) {
  BlockInputField* focused = GetFocusUI();
  if (!focused || focused == part) return;
  // Focus is dropped before the handler runs, so code called from OnFocusOut finds no focused part
  // and can't blur the same one twice.
  SetFocusUI(nullptr);
  focused->OnFocusOut();
}

void Blockly::OnMouseDown(ui::MouseEvent& event) {
  event.Accept();
  if (event.GetTarget().get() != this) return;
  BlockInputField* hit = GetMouseUI(event);
  // Ending the previous edit can run code that deletes parts. The strong pointer keeps the hit
  // block's memory alive for this call, and the weak reference tells afterwards whether the part
  // itself still exists.
  const BlockPtr held = Hold(hit);
  const PartRef hitRef = hit ? hit->Weak() : PartRef();
  BlurUnless(hit);
  hit = hitRef.Get();
  downTarget_ = hitRef;
  if (hit) {
    hit->OnMouseDown(event);
    return;
  }
  isMouseDown_ = true;
  start_ = event.GetScreenPos();
  startOffsetX_ = offsetX;
  startOffsetY_ = offsetY;
}

void Blockly::OnMouseMove(ui::MouseEvent& event) {
  event.Accept();
  if (event.GetTarget().get() != this) return;
  // Until a drag captures the mouse, the pressed part follows it even where a quick first move
  // has already left that part behind.
  BlockInputField* pressed =
      IsLeftButtonHeld() && !captureSelf_ && !mouseCaptureUI_.Get() ? downTarget_.Get() : nullptr;
  if (BlockInputField* hit = pressed ? pressed : GetMouseUI(event)) {
    const BlockPtr held = Hold(hit);
    hit->OnMouseMove(event);
    return;
  }
  // Both checks are needed: the flag says that the press began on the bare workspace, and the
  // button state stops the pan if the release never arrived here.
  if (!isMouseDown_ || !IsLeftButtonHeld()) return;
  const gui::Point moved = event.GetScreenPos() - start_;
  if (!isDragging_) {
    // A press becomes a pan once either axis has moved a full unit, so a slightly shaky click does
    // not shift the workspace.
    if (std::abs(moved.x) < kPanThreshold && std::abs(moved.y) < kPanThreshold) return;
    isDragging_ = true;
    CaptureMouse(nullptr);
  }
  const auto snap = [](double distance) {
    // Rounds down to whole units, also for negative distances: 2.7 units give 2, and -0.3 units
    // give -1.
    return static_cast<int>(std::floor(distance / Const::UnitSize)) * Const::UnitSize;
  };
  // Computed from the offset at the press rather than added to the last one, so rounding does not
  // build up over a long drag.
  offsetX = startOffsetX_ + snap(moved.x);
  offsetY = startOffsetY_ + snap(moved.y);
  Invalidate();
}

void Blockly::OnMouseUp(ui::MouseEvent& event) {
  event.Accept();
  if (event.GetTarget().get() != this) return;
  isDragging_ = false;
  isMouseDown_ = false;
  // The target is looked up before the capture is released; afterwards a part dragged by the mouse
  // would lose its release event to whatever lies under the pointer.
  BlockInputField* hit = GetMouseUI(event);
  const BlockPtr held = Hold(hit);
  const PartRef hitRef = hit ? hit->Weak() : PartRef();
  ReleaseMouseCapture();
  // Read before BlurUnless clears it, and used only for comparison. OnFocusIn runs when press and
  // release hit the same part and that part did not already have focus.
  const BlockInputField* focused = GetFocusUI();
  BlurUnless(hit);
  hit = hitRef.Get();
  if (hit && hit != focused && downTarget_.Get() == hit) hit->OnFocusIn();
  hit = hitRef.Get();
  if (!hit) return;
  SetFocusUI(hit);
  hit->OnMouseUp(event);
}

void Blockly::OnMouseWheel(ui::MouseEvent& event) {
  event.Accept();
  if (IsInnerToolBox(event)) toolbox_.OnMouseWheel(event);
}

// Keys other than these two are left unaccepted.
void Blockly::OnKeyDown(ui::KeyEvent& event) {
  switch (event.GetShortcut()) {
    case gui::Shortcut::Paste:
      event.Accept();
      return handlePaste();
    case gui::Shortcut::Delete:
      event.Accept();
      return handleDelete();
    default:
      return;
  }
}

void Blockly::handleDelete() {
  const BlockPtr current = currentBlock_.lock();
  if (!current) return;
  // Only a top-level block is deleted; a current block nested in another structure is merely
  // deselected. The strong pointer taken above keeps the block alive for the callback after it has
  // left the list.
  if (GetBlockIndex(*current) != 0) {
    RemoveBlock(*current);
    OnDestroyBlock(*current);
  }
  SetCurrentBlock(nullptr);
}

// Duplicates the current block; no clipboard is read. A block at (10, 6) gives a copy at (14, 10),
// and since the copy becomes current, the next paste lands at (18, 14).
void Blockly::handlePaste() {
  const BlockPtr current = currentBlock_.lock();
  if (!current) return;
  BlockPtr clone = current->Clone();
  clone->isMouseDown = false;
  clone->SetLeftTopUnitCount(current->leftUnitCount + 4, current->topUnitCount + 4);
  clone->UpdateLeftTopUnitCount();
  AddBlock(clone);
  SetCurrentBlock(clone.get());
}

Blockly::Code Blockly::GetCode(const std::string& language) {
  // Set before the loop because blocks can read it through GetLanguage while they produce their
  // code. It keeps this value after the call.
  language_ = language.empty() ? "ZEM" : language;
  Code code;
  for (const BlockPtr& block : blocks_) {
    code.raw += block->GetBlockCode();
    code.raw += '\n';
  }
  auto pretty = script::FormatCode(code.raw);
  if (pretty) {
    code.pretty = std::move(*pretty);
  } else {
    log::Error("Blockly", "=============code error==========");
    log::Error("Blockly", "{}", pretty.Message());
    // When formatting fails, callers still get usable text: the unformatted code stands in for the
    // pretty one.
    code.pretty = code.raw;
  }
  return code;
}

void Blockly::WriteXml(Helper::XmlSink& sink) const {
  sink.Open("Blockly");
  sink.Attribute("offsetX", offsetX);
  sink.Attribute("offsetY", offsetY);
  for (const BlockPtr& block : blocks_) block->WriteXml(sink);
  sink.Close();
}

xml::Node Blockly::SaveToXmlNode() const {
  Helper::XmlTreeSink sink;
  WriteXml(sink);
  return *sink.Take();
}

std::string Blockly::SaveToXmlNodeText() const {
  // Written as it goes: the tree of a long chain nests one element per block.
  Helper::XmlTextSink sink;
  WriteXml(sink);
  return sink.Take();
}

// Adds to the blocks already present but overwrites the pan offset. Children that are not
// elements, or whose type is not registered, are skipped.
void Blockly::LoadFromXmlNode(const xml::Node* xmlNode) {
  if (!xmlNode || xmlNode->name != "Blockly") return;
  offsetX = Helper::NumberAttr(*xmlNode, "offsetX");
  offsetY = Helper::NumberAttr(*xmlNode, "offsetY");
  const std::size_t kept = blocks_.size();
  for (const xml::Node& child : xmlNode->children) {
    if (!child.IsElement()) continue;
    if (BlockPtr block = GetBlockInstanceByXmlNode(child)) blocks_.push_back(std::move(block));
  }
  // A loaded block is laid out as it is read; the blocks that were here are laid out again.
  LayOutAll(kept);
  Invalidate();
}

void Blockly::LoadFromXmlNodeText(std::string_view text) {
  // Clearing comes before parsing, so text that can't be parsed leaves an empty workspace rather
  // than the old one.
  ClearBlocks();
  auto document = Helper::XmlString2Node(text);
  if (!document) return;
  // The Blockly element may sit deeper in the document. If there is none, the null pointer makes
  // the load do nothing.
  LoadFromXmlNode(FindFirst(*document, "Blockly"));
  // Must stay last, since the node being loaded lies inside this document.
  Helper::Dismantle(*document);
}

}  // namespace tovimar::ruz::blockly
