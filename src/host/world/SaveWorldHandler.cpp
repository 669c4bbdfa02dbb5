/*
 * Converts between a world's info record and the attributes of one XML node in its tag file. Both
 * directions pass the info and the attributes through a filter, so that mods can translate values
 * of their own. Loading keeps the filtered info, and saving keeps the filtered attributes.
 */
#include "host/world/SaveWorldHandler.h"

#include "engine/data/Xml.h"
#include "engine/fs/Files.h"
#include "host/core/Filters.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host {
namespace {

/// Lets a filter change the info and the attributes, and gives both back.
std::pair<Record, Record> Filtered(std::string_view filter, Record info, Record attributes) {
  // Handlers get shared objects and edit them in place, so the changes are read back from these
  // two and the filter's own result is ignored.
  const auto sharedInfo = std::make_shared<SharedRecord>(std::move(info));
  const auto sharedAttributes = std::make_shared<SharedRecord>(std::move(attributes));
  ApplyFilters(filter, {sharedInfo, sharedAttributes});
  return {sharedInfo->fields, sharedAttributes->fields};
}

Result<Record> ReadAttributes(const fs::Path& file) {
  const auto document = xml::ParseFile(file);
  if (!document) return Fail("{}: {}", kTagFile, document.Message());
  // Has to match the node names that Serialize writes, or saved tags could not be loaded again.
  const xml::Node* node = xml::SelectFirst(*document, "/kx:vask/kx:world");
  if (!node) return Fail("{} describes no world", kTagFile);
  return node->attr;
}

}  // namespace

SaveWorldHandler::SaveWorldHandler(const fs::Path& worldFolder)
    : file_(NormalWorldPath(worldFolder) / kTagFile) {}

Result<Record> SaveWorldHandler::LoadWorldInfo() const {
  auto attributes = ReadAttributes(file_);
  if (!attributes) return attributes;
  Record info = *attributes;
  // Converted before the filter runs, so handlers already see `size` as a number and the rest as
  // text.
  info.Set("size", info["size"].ToInteger());
  return Filtered("load_world_info", std::move(info), *attributes).first;
}

Result<> SaveWorldHandler::SaveWorldInfo(const Record& info) const {
  if (!file_.has_parent_path()) return Fail("no world folder is given");
  // A missing tag is fine, as in a new world. One that exists must first be readable, since its
  // contents are about to be replaced.
  if (fs::Exists(file_)) {
    if (const auto present = ReadAttributes(file_); !present) return present.GetError();
  }
  return fs::WriteFile(file_, Serialize(info));
}

std::string SaveWorldHandler::Serialize(const Record& info) {
  Record attributes;
  for (const auto& [name, value] : info) {
    // Lists and records have no form as an attribute and are left out. Handlers still see them in
    // the info and can add a text for them to the attributes.
    if (value.IsString() || value.IsNumber() || value.IsBool()) attributes.Set(name, value);
  }
  const xml::Node world{.name = "kx:world",
                        .attr = Filtered("save_world_info", info, std::move(attributes)).second};
  return xml::Write({.name = "kx:vask", .children = {world}},
                    {.indent = true, .sortAttributes = true});
}

}  // namespace tovimar::host
