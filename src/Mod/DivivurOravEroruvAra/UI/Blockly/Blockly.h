#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/ToolBox.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"
#include "engine/gui/Image.h"

namespace tovimar::ruz::blockly {

class BlocklyEditor;

/// The block editor: an element of the window framework (tag `Blockly`) that draws the toolbox at
/// its left and the workspace to the right, routes the mouse to blocks, their parts and the
/// toolbox, pans, deletes, pastes, and turns the workspace into script text and XML.
///
/// It owns the top-level list (the first block of every free structure; the rest hang from their
/// connections), the toolbox and the edit overlay. Focus, capture and the press target refer to
/// parts weakly, so that a handler may delete any block. Points: an element point is a screen point
/// minus the element's corner; a surface point, where workspace blocks keep their positions, is an
/// element point minus the pan offset.
///
///   <Blockly type="vue" style="width: 100%; height: 100%"/>
class Blockly final : public ui::Element {
 public:
  /// The tag and the tags that the editor's pages use.
  static void Register();

  Blockly();
  ~Blockly() override;

  ui::Element* Init(const ui::XmlNodePtr& xmlNode, ui::Window* window,
                    ui::Element* parent) override;

  // The block set.
  void DefineBlock(std::shared_ptr<const BlockDefinition> definition);
  /// Null for an unregistered type.
  BlockPtr GetBlockInstanceByType(const std::string& type);
  /// A block built from a "Block" element, with everything nested in it; null for an
  /// unregistered type. Nested blocks that cannot connect where they stand are left out.
  BlockPtr GetBlockInstanceByXmlNode(const xml::Node& xmlNode);

  // The top-level list.
  const std::vector<BlockPtr>& GetBlocks() const { return blocks_; }
  void ClearBlocks();
  /// Every top-level block, then everything in it.
  void ForEach(const PartCallback& callback);
  using Element::ForEach;
  /// From 1; 0 when it is not in the list.
  std::size_t GetBlockIndex(const Block& block) const;
  /// A new block goes to the head or the end; one already in the list swaps with that end.
  void AddBlock(const BlockPtr& block, bool isHeadBlock = false);
  void RemoveBlock(const Block& block);
  /// Told of a block just dragged out of the toolbox, and of one just deleted.
  void OnCreateBlock(Block& block) const;
  void OnDestroyBlock(Block& block) const;
  std::function<void(Block&)> onCreateBlock;
  std::function<void(Block&)> onDestroyBlock;

  // State the parts read.
  BlocklyEditor* GetEditorElement() const { return editor_.get(); }
  BlockInputField* GetFocusUI() const { return focusUI_.Get(); }
  void SetFocusUI(BlockInputField* part);
  Block* GetCurrentBlock() const { return currentBlock_.lock().get(); }
  void SetCurrentBlock(Block* block);
  const std::string& GetLanguage() const { return language_; }
  ToolBox& GetToolBox() { return toolbox_; }

  int offsetX = 0;
  int offsetY = 0;

  void RenderContent(gui::Painter& painter) override;
  /// Routes every mouse event to `ui` until the release.
  void CaptureMouse(BlockInputField* ui);
  using ElementUI::CaptureMouse;
  void ReleaseMouseCapture() override;
  /// The surface point of an event.
  gui::Point GetRelPoint(const ui::MouseEvent& event) const;
  using ElementUI::GetRelPoint;
  /// The element point of an event, without the pan offset.
  gui::Point GetElementPoint(const ui::MouseEvent& event) const;

  void OnMouseDown(ui::MouseEvent& event) override;
  void OnMouseMove(ui::MouseEvent& event) override;
  void OnMouseUp(ui::MouseEvent& event) override;
  void OnMouseWheel(ui::MouseEvent& event) override;
  /// The captured part, a toolbox block or the toolbox, a workspace part, or null for the
  /// workspace itself.
  BlockInputField* GetMouseUI(const ui::MouseEvent& event);
  bool IsInnerToolBox(const ui::MouseEvent& event) const;
  bool IsInnerDeleteArea(gui::Point screen) const;
  static bool IsLeftButtonHeld();

  void OnKeyDown(ui::KeyEvent& event) override;
  void handleDelete();
  void handlePaste();

  struct Code {
    std::string raw;
    std::string pretty;
  };
  /// "ZEM" without a language.
  Code GetCode(const std::string& language = {});

  xml::Node SaveToXmlNode() const;
  void LoadFromXmlNode(const xml::Node* xmlNode);
  void LoadFromXmlNodeText(std::string_view text);
  std::string SaveToXmlNodeText() const;

  /// Draws every block again at the next frame, instead of those that changed.
  void RepaintAll();

 protected:
  void OnAfterUpdateLayout() override;

 private:
  /// A top-level structure as the layer shows it.
  struct Drawn {
    const Block* block;
    std::size_t print;
    gui::Rect box;
  };

  void WriteXml(Helper::XmlSink& sink) const;
  /// Lays out the first `count` top-level blocks and sizes the toolbox.
  void LayOutAll(std::size_t count = SIZE_MAX);
  gui::Point ToElementPoint(gui::Point screen) const;
  /// Ends the focused part's edit, unless that part is `part`.
  void BlurUnless(const BlockInputField* part);
  /// The grid and every block but the current one.
  void RenderWorkspace(gui::Painter& painter, const gui::Rect& content) const;
  std::vector<Drawn> DrawnNow() const;
  /// Where the layer differs from what is to be shown: the old and new place of each structure
  /// that changed, came, went or moved in the list.
  std::vector<gui::Rect> Damage(const std::vector<Drawn>& now) const;
  void UpdateLayer(const gui::Rect& content);

  std::map<std::string, std::shared_ptr<const BlockDefinition>, std::less<>> block_types_;
  std::vector<BlockPtr> blocks_;
  ToolBox toolbox_;
  std::shared_ptr<BlocklyEditor> editor_;
  PartRef focusUI_;
  PartRef mouseCaptureUI_;
  bool captureSelf_ = false;
  PartRef downTarget_;
  std::weak_ptr<Block> currentBlock_;
  std::string language_;
  /// The workspace without the current block, drawn again only where something changed, so
  /// that a frame (a drag over many blocks among them) paints little.
  std::optional<gui::Image> layer_;
  std::vector<Drawn> layerBlocks_;
  int layerOffsetX_ = 0;
  int layerOffsetY_ = 0;
  bool layerStale_ = true;

  bool isMouseDown_ = false;
  bool isDragging_ = false;
  gui::Point start_;
  int startOffsetX_ = 0;
  int startOffsetY_ = 0;
};

}  // namespace tovimar::ruz::blockly
