#pragma once

#include <memory>

namespace tovimar::host {

class BlockEntity;

/// Edits the text of a sign, the name of a bone or the code of a code block. The page has the
/// values `title`, `text` and `runnable`, and the handlers `save` and `run`, which both close it.
namespace BlockEditorPage {
inline constexpr char kPageName[] = "BlockEditor";
void Show(const std::shared_ptr<BlockEntity>& entity);
}  // namespace BlockEditorPage

/// Puts any block or colour into the hand. The page has the values `blocks` and `colors` (rows of
/// `id`, `data`, `text` and `color`), and the handler `take(id, data)`.
namespace BuilderPage {
inline constexpr char kPageName[] = "Builder";
void Toggle();
}  // namespace BuilderPage

}  // namespace tovimar::host
