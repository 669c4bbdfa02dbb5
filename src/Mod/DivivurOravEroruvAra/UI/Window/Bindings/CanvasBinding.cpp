/*
 * Gives scripts the class Canvas3D, a ModelCanvas that also has what Element offers. Plain
 * settings come from tables that pair a name with a field of Properties, and a template turns each
 * row into a getter and a setter. The other operations are bound straight to a member function or
 * through a small adapter that fills in defaults and reshapes arguments and results.
 * DescribeCanvas3D ties these together on one binding object, and BindElements reaches it after
 * Element itself has been described.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/CanvasBinding.h"

#include "Mod/DivivurOravEroruvAra/UI/Window/Controls/Canvas3D.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::ui {
namespace {

using Binding = script::Class<ModelCanvas, Element>;
using Properties = ModelCanvas::Properties;

/// A getter and a setter for each.
template <typename T>
void AddProperties(Binding& binding,
                   std::initializer_list<std::pair<std::string, T Properties::*>> properties) {
  for (const auto& property : properties) {
    // The lambdas outlive the list, so they capture this copy of the member pointer and not the
    // row.
    const auto member = property.second;
    binding
        .Method("Get" + property.first,
                [member](ModelCanvas& self) { return self.properties.*member; })
        .Method("Set" + property.first, [member](ModelCanvas& self, T value) {
          // The field is written before Invalidate, so whatever the invalidation leads to finds
          // the new value.
          self.properties.*member = std::move(value);
          self.Invalidate();
        });
  }
}

void DescribeProperties(Binding& binding) {
  // The row "RotSpeed" makes GetRotSpeed and SetRotSpeed. The type is spelled out because it
  // cannot be deduced from nested braces, which is also why there is one call for each field type.
  AddProperties<double>(binding, {{"RotSpeed", &Properties::RotSpeed},
                                  {"PanSpeed", &Properties::PanSpeed},
                                  {"AutoRotateSpeed", &Properties::AutoRotateSpeed},
                                  {"MaxLiftupAngle", &Properties::MaxLiftupAngle},
                                  {"MinLiftupAngle", &Properties::MinLiftupAngle},
                                  {"MaxZoomDist", &Properties::MaxZoomDist},
                                  {"MinZoomDist", &Properties::MinZoomDist},
                                  {"ExternalOffsetX", &Properties::ExternalOffsetX},
                                  {"ExternalOffsetY", &Properties::ExternalOffsetY},
                                  {"ExternalOffsetZ", &Properties::ExternalOffsetZ}});
  // An optional field can be unset, which a plain double could not tell apart from 0.
  AddProperties<std::optional<double>>(
      binding, {{"DefaultCameraObjectDist", &Properties::DefaultCameraObjectDist},
                {"DefaultLiftupAngle", &Properties::DefaultLiftupAngle},
                {"DefaultRotY", &Properties::DefaultRotY},
                {"LookAtHeight", &Properties::LookAtHeight}});
  AddProperties<bool>(binding, {{"IsInteractive", &Properties::IsInteractive},
                                {"IsActiveRendering", &Properties::IsActiveRendering},
                                {"IgnoreExternalCamera", &Properties::IgnoreExternalCamera}});
  AddProperties<std::string>(binding, {{"Miniscenegraphname", &Properties::Miniscenegraphname}});
  AddProperties<std::optional<std::string>>(
      binding, {{"ExternalSceneName", &Properties::ExternalSceneName}});
}

// Reads the model record field by field, so a script may leave fields out: a scaling that is no
// number becomes 1 and such a facing becomes 0. The last argument is compared with false instead
// of being tested for truth, so leaving it out still asks for the camera adjustment.
void ShowModel(ModelCanvas& self, const Value& model, const Value& autoAdjustCamera) {
  self.ShowModel({.name = model["name"].TextOr(),
                  .assetFile = model["AssetFile"].TextOr(),
                  .customGeosets = model["CustomGeosets"].TextOr(),
                  .scaling = model["scaling"].ToNumber().value_or(1),
                  .facing = model["facing"].ToNumber().value_or(0)},
                 autoAdjustCamera != false);
}

void SetBackgroundColor(ModelCanvas& self, const Value& text) {
  // Text that does not parse as a colour selects the overload without an argument, so it raises no
  // error.
  const auto color = gui::Color::Parse(text.TextOr());
  color ? self.SetBackgroundColor(*color) : self.SetBackgroundColor();
}

// A size that is left out is passed on as 0. Success gives the single result true, and failure
// gives false followed by the message, so a script can test the first result alone.
script::Results SaveToFile(ModelCanvas& self, const std::string& file, std::optional<int> size) {
  const Result<> saved = self.SaveToFile(file, size.value_or(0));
  return {saved ? List{true} : List{false, saved.Message()}};
}

}  // namespace

void DescribeCanvas3D() {
  Binding binding("Canvas3D");
  DescribeProperties(binding);
  binding.Method("GetRenderTargetSize", &ModelCanvas::GetRenderTargetSize)
      .Method("SetRenderTargetSize", &ModelCanvas::SetRenderTargetSize)
      .Method("ShowModel", ShowModel)
      .Method("ShowImage",
              [](ModelCanvas& self, const Value& file) { self.ShowImage(file.TextOr()); })
      .Method("GetBackground", &ModelCanvas::GetImage)
      .Method("SetBackgroundColor", SetBackgroundColor)
      .Method("SetMaskTexture", &ModelCanvas::SetMaskTexture)
      .Method("SetModelFacing", &ModelCanvas::SetModelFacing)
      .Method("CameraSetLookAtPos",
              [](ModelCanvas& self, double x, double y, double z) {
                self.CameraSetLookAtPos({x, y, z});
              })
      .Method("CameraSetEyePosByAngle", &ModelCanvas::CameraSetEyePosByAngle)
      .Method("Draw", &ModelCanvas::Draw)
      .Method("SaveToFile", SaveToFile);
}

}  // namespace tovimar::ruz::ui
