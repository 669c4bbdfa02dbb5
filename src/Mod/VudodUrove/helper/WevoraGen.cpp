#include "Mod/VudodUrove/helper/WevoraGen.h"

#include "engine/core/Text.h"
#include "engine/data/Json.h"
#include "engine/data/Pattern.h"
#include "engine/fs/Files.h"
#include "host/core/Translation.h"

namespace tovimar::vudod::WevoraGen {
namespace {

constexpr std::string_view kBeginLine = "<!-- BEGIN_AUTOGEN: do NOT edit in this block -->\r\n";
constexpr std::string_view kEndLine = "<!-- END_AUTOGEN-->\r\n";
constexpr std::string_view kFence = "```";

constexpr std::string_view kWorldCard = R"(```@Tovimar
styleID: 0
preview:
    src: {preview}
    link: ''
    target: _self
desc:
    data: ''
worldName:
    name: {worldName}
    link: ''
    target: _self
author:
    text: {author}
    desc: ''
    link: ''
    target: _self
version:
    text: {version}
    desc: ''
    link: ''
    target: _self
updateTime:
    text: {updateTime}
    link: ''
    target: _self
viewTimesImg:
    src: ''
    link: ''
    webWidth: ''
    mobileWidth: ''
    target: _self
viewTimes:
    text: ''
    desc: ''
    link: ''
    target: _self
size:
    text: {size}
    desc: ''
    link: ''
    target: _self
download:
{button}
enter:
{button}
innerModal: {{}}
tovimarInfo:
    text: ''
    link: ''
    target: _self
titleA:
    name: ''
    link: ''
    target: _self
subtitleA:
    name: ''
    link: ''
    target: _self
backgroundImage:
    src: ''
    link: ''
    webWidth: ''
    mobileWidth: ''
    target: _self
```
)";

constexpr std::string_view kButton = R"(    name: ''
    link: {}
    width: ''
    height: ''
    src: ''
    color: ''
    fontSize: ''
    target: _self)";

struct Block {
  std::string_view before;
  std::string_view text;
  std::string_view after;
};

std::optional<Block> FindBlock(std::string_view page) {
  static const Pattern kBegin("<!%-%-%s*BEGIN_AUTOGEN: do NOT edit in this block %-%->");
  static const Pattern kEnd("<!%-%-%s*END_AUTOGEN[^\r\n]*[\r\n]+");
  const auto begin = kBegin.Find(page);
  const auto end = begin ? kEnd.Find(page, begin->end) : std::nullopt;
  if (!end) return std::nullopt;
  return Block{page.substr(0, begin->begin), page.substr(begin->end, end->begin - begin->end),
               page.substr(end->end)};
}

}  // namespace

std::string GetReadmeFile() {
  return fs::ReadResource("Mod/VudodUrove/template/readme/" + L("tovimar.readme.txt")).ValueOr("");
}

std::size_t InjectContent(std::vector<std::string>& pieces, std::string_view text) {
  pieces.emplace_back(kBeginLine);
  pieces.emplace_back(text);
  pieces.emplace_back(kEndLine);
  return pieces.size() - 1;
}

std::optional<std::string> GetContent(std::string_view page) {
  const auto block = FindBlock(page);
  return block ? std::optional<std::string>(block->text) : std::nullopt;
}

SplitPage GetAutoGenContent(std::string_view page) {
  const Block block = FindBlock(page).value_or(Block{.after = page});
  SplitPage split;
  if (!block.before.empty()) split.pieces.emplace_back(block.before);
  split.position = InjectContent(split.pieces);
  split.pieces.emplace_back(block.after);
  return split;
}

std::string SetAutoGenContent(std::string_view page, std::string_view text) {
  SplitPage split = GetAutoGenContent(page);
  split.pieces[split.position - 1] = text;
  return text::Join(split.pieces, "");
}

std::string setCommand(std::string_view name, const std::optional<Record>& arguments) {
  return fmt::format("{0}@{1}\n{2}\n{0}\n", kFence, name,
                     arguments ? json::Encode(*arguments, {.indent = 2}) : "");
}

Record getCommand(std::string_view name, std::string_view text) {
  const std::string opened = text::ReplaceAll(text, fmt::format("{}@{}", kFence, name), "");
  return json::Decode(text::ReplaceAll(opened, kFence, "")).ValueOr({}).Fields();
}

std::string GetTovimarCommand(const WorldCard& card) {
  return fmt::format(fmt::runtime(kWorldCard), fmt::arg("preview", card.preview),
                     fmt::arg("worldName", card.worldName), fmt::arg("author", card.author),
                     fmt::arg("version", card.version), fmt::arg("updateTime", card.updateTime),
                     fmt::arg("size", card.size),
                     fmt::arg("button", fmt::format(kButton, card.download)));
}

}  // namespace tovimar::vudod::WevoraGen
