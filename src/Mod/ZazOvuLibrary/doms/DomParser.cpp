/*
 * Reads scene documents into a tree of nodes and writes such a tree back as text. Loading parses
 * the XML, looks for the first element it knows and, if that is a Scene, descends from there,
 * leaving attributes to DomNode and DomCSGModel. Writing goes the other way, with one callback
 * that opens a node's tag and one that closes it.
 */
#include "Mod/ZazOvuLibrary/doms/DomParser.h"

#include "Mod/ZazOvuLibrary/doms/DomCSGModel.h"
#include "Mod/ZazOvuLibrary/doms/DomNode.h"
#include "engine/core/Log.h"
#include "engine/data/Xml.h"
#include "engine/fs/Files.h"

namespace tovimar::cad::DomParser {
namespace {

// Reading may recurse, since the XML parser bounds the depth.

const xml::Node* FirstKnownElement(const xml::Node& parent) {
  // Depth first, in document order, so a Scene may sit inside unknown wrapper elements. A Node or
  // Model met earlier ends the search, and ReadScene then returns null.
  for (const xml::Node& child : parent.children) {
    if (child.name == "Scene" || child.name == "Node" || child.name == "Model") return &child;
    if (const xml::Node* found = FirstKnownElement(child)) return found;
  }
  return nullptr;
}

/// Every other element is skipped with its content, a nested Scene too.
void ReadChildren(const xml::Node& element, Node& node) {
  for (const xml::Node& child : element.children) {
    if (child.name == "Model") {
      // Each further Model in the same element sets the drawable again, and one of unknown type
      // sets null.
      node.SetDrawable(DomCSGModel::Read(child.attr));
    } else if (child.name == "Node") {
      const NodePtr added = DomNode::Read(child.attr);
      node.AddChild(added);
      ReadChildren(child, *added);
    }
  }
}

std::shared_ptr<Scene> ReadScene(const Result<xml::Node>& document) {
  const xml::Node* element = document ? FirstKnownElement(*document) : nullptr;
  if (!element || element->name != "Scene") return nullptr;
  std::shared_ptr<Scene> scene = Scene::Create(element->attr["id"].TextOr());
  ReadChildren(*element, *scene);
  return scene;
}

std::string OpeningTag(const Node& node) {
  // A Scene's tag is written bare, without its id or other properties.
  const bool isScene = dynamic_cast<const Scene*>(&node) != nullptr;
  return fmt::format("<{}{}>", node.GetTypeName(), isScene ? "" : DomNode::WriteProperties(node));
}

std::string ModelElement(const Drawable* drawable) {
  if (const auto* model = dynamic_cast<const CSGModel*>(drawable)) {
    return fmt::format("<Model{}></Model>", DomCSGModel::WriteProperties(*model));
  }
  if (drawable) log::Warn("DomParser", "the 2D shape {} is left out", drawable->GetModelType());
  return {};
}

}  // namespace

std::shared_ptr<Scene> LoadStr(std::string_view document) {
  return ReadScene(xml::Parse(document));
}

std::shared_ptr<Scene> Load(const std::filesystem::path& file) {
  return ReadScene(xml::ParseFile(file));
}

std::string Write(Node& root) {
  std::string text = fmt::format("{}\n", kMarker);
  const auto open = [&](Node& node) { text += OpeningTag(node); };
  const auto close = [&](Node& node) {
    // The model is put out just before the closing tag. ReadChildren accepts it at any place among
    // the children.
    text += fmt::format("{}</{}>", ModelElement(node.GetDrawable().get()), node.GetTypeName());
  };
  // The root's own tags are written here, around those that Visit adds.
  open(root);
  root.Visit(open, close);
  close(root);
  return text + "\n";
}

Result<> WriteToFile(const std::filesystem::path& file, Node& root) {
  return fs::WriteFile(file, Write(root));
}

}  // namespace tovimar::cad::DomParser
