#pragma once

#include "Mod/ZazOvuLibrary/drawables/CSGModel.h"
#include "engine/core/Value.h"

/// The attributes of the element Model.
namespace tovimar::cad::DomCSGModel {

/// Null for an unknown type. A parameter that does not parse takes its default.
std::shared_ptr<CSGModel> Read(const Record& attributes);
/// Only a model that was read from a document knows its parameters.
std::string WriteProperties(const CSGModel& model);

}  // namespace tovimar::cad::DomCSGModel
