/*
 * Builds primitive solids from the attributes of a document and writes the same attributes back.
 * Read picks a reader by `model_type`; the reader parses the parameters, has CSGFactory make the
 * solid, and stores the parameters in the model as PrimitiveOptions. WriteProperties works from
 * those stored options alone and does not look at the solid, so a parameter that a reader does not
 * store is lost on writing.
 */
#include "Mod/ZazOvuLibrary/doms/DomCSGModel.h"

#include "Mod/ZazOvuLibrary/csg/CSGFactory.h"
#include "Mod/ZazOvuLibrary/csg/Options.h"
#include "Mod/ZazOvuLibrary/doms/DomBase.h"

namespace tovimar::cad::DomCSGModel {
namespace {

using namespace DomBase;

constexpr int kDefaultSlices = 16;
constexpr int kDefaultStacks = 8;

// ReadCount sees just values that are numbers; a missing or unreadable one takes the fallback
// instead.
int GetCount(const Record& attributes, std::string_view name, int fallback) {
  return attributes[name].ToNumber() ? ReadCount(attributes[name], name) : fallback;
}

std::shared_ptr<CSGModel> ReadCube(const Record& attributes) {
  PrimitiveOptions options{.center = GetVector(attributes["center"]).value_or(Vec3(0))};
  // The radius is tried as a vector first, then as one number: "1,2,3" gives three half sizes, "2"
  // gives 2 on each axis. If neither parses, `halfSizes` and `options.radius` both stay empty, so
  // the factory gets no radius and none is written back.
  std::optional<Vec3> halfSizes = GetVector(attributes["radius"]);
  if (halfSizes) {
    options.radius = *halfSizes;
  } else if (const auto half = attributes["radius"].ToNumber()) {
    options.radius = *half;
    halfSizes = Vec3(*half);
  }
  return std::make_shared<CSGModel>(
      CSGFactory::Cube({.center = options.center, .radius = halfSizes}), "cube", options);
}

/// A sphere's stacks follow from its slices, so `stacks` is only kept.
std::shared_ptr<CSGModel> ReadSphere(const Record& attributes) {
  const CSGFactory::SphereOptions sphere{
      .center = GetVector(attributes["center"]).value_or(Vec3(0)),
      .radius = attributes["radius"].ToNumber().value_or(1),
      .resolution = GetCount(attributes, "slices", kDefaultSlices)};
  // Filled from `sphere`, after the defaults were put in, so a sphere read without attributes is
  // written back with its centre, radius 1, 16 slices and 8 stacks.
  const PrimitiveOptions options{.center = sphere.center,
                                 .radius = sphere.radius,
                                 .slices = sphere.resolution,
                                 .stacks = GetCount(attributes, "stacks", kDefaultStacks)};
  return std::make_shared<CSGModel>(CSGFactory::Sphere(sphere), "sphere", options);
}

std::shared_ptr<CSGModel> ReadCylinder(const Record& attributes) {
  const CSGFactory::CylinderOptions cylinder{
      .from = GetVector(attributes["from"]).value_or(Vec3{0, -1, 0}),
      .to = GetVector(attributes["to"]).value_or(Vec3{0, 1, 0}),
      .radius = attributes["radius"].ToNumber().value_or(1),
      .resolution = GetCount(attributes, "slices", kDefaultSlices)};
  const PrimitiveOptions options{.from = cylinder.from,
                                 .to = cylinder.to,
                                 .radius = cylinder.radius,
                                 .slices = cylinder.resolution};
  return std::make_shared<CSGModel>(CSGFactory::Cylinder(cylinder), "cylinder", options);
}

std::string ToText(int count) { return std::to_string(count); }
std::string ToText(double number) { return ToFloat(number); }
std::string ToText(const Vec3& vector) { return ToXYZ(vector); }
// The held type picks the overload: 2.0 becomes "2.00", a vector "1.00,2.00,3.00". Counts go
// through the int overload and stay whole, as in "16".
std::string ToText(const std::variant<double, Vec3>& radius) {
  return std::visit([](const auto& held) { return ToText(held); }, radius);
}

}  // namespace

std::shared_ptr<CSGModel> Read(const Record& attributes) {
  const std::string type = attributes["model_type"].TextOr("cube");
  if (type == "cube" || type == "c") return ReadCube(attributes);
  if (type == "sphere" || type == "s") return ReadSphere(attributes);
  if (type == "cylinder") return ReadCylinder(attributes);
  return nullptr;
}

std::string WriteProperties(const CSGModel& model) {
  const std::string& type = model.GetModelType();
  std::string text = Attribute("model_type", type.empty() ? "cube" : type);
  // Skips parameters that are not set. A model made by a script has empty options, so just its
  // type is written.
  const auto add = [&](std::string_view name, const auto& value) {
    if (value) text += Attribute(name, ToText(*value));
  };
  const PrimitiveOptions& options = model.GetOptions();
  add("center", options.center);
  add("from", options.from);
  add("to", options.to);
  add("radius", options.radius);
  add("slices", options.slices);
  add("stacks", options.stacks);
  return text;
}

}  // namespace tovimar::cad::DomCSGModel
