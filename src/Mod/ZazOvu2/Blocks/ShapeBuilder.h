#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Mod/ZazOvu2/Svg/SvgParser.h"
#include "Mod/ZazOvu2/kernel/Primitives.h"
#include "Mod/ZazOvu2/kernel/Scene.h"
#include "engine/core/Value.h"
#include "engine/script/Table.h"

namespace tovimar::zazovu2 {

class ShapeHandle;

/// What CAD programs call while they run: one scene of the kernel, a node stack and a stage,
/// joints, animations and export requests. One builder serves one run; `Create` starts it, and
/// the caller then takes the scene. Angles are degrees, and arguments a program leaves out are
/// absent.
class ShapeBuilder {
 public:
  using Op = std::optional<std::string>;
  using Num = std::optional<double>;
  using NodePtr = std::shared_ptr<Node>;

  /// Files that programs ask for are written inside `exportFolder` only.
  explicit ShapeBuilder(std::filesystem::path exportFolder);

  // State, scene and node stack.
  void Create();
  void SetScene(std::shared_ptr<Scene> scene) { scene_ = std::move(scene); }
  const std::shared_ptr<Scene>& GetScene() const { return scene_; }
  NodePtr GetRootNode() const { return rootNode_; }
  NodePtr GetCurNode() const { return curNode_; }
  NodePtr GetSelectedNode() const { return selectedNode_; }
  NodePtr GetCurStage() const { return curStage_; }
  static std::string GenerateId();
  static bool IsEmpty(const Value& text);
  static Value GetBoolean(const Value& value);
  /// A program's flag as `getBoolean` reads it: absent, empty and any case of "false" are off.
  static bool IsOn(const Value& flag) { return GetBoolean(flag).IsTruthy(); }
  /// A program's colour as a list of four parts from 0 to 1.
  static Value ConverColorToRGBA(const Value& color);
  /// A list's parts (each part it lacks is 1), a "#rrggbb" or "#rrggbbaa" text, or the default
  /// colour for none, "none" and "nil".
  static Rgba ColorOf(const Value& color);
  /// A list's first four numbers; each that it lacks is the fallback's.
  static Rgba PartsOf(const Value& list, const Rgba& fallback);

  NodePtr PushStage(const Op& op, const std::optional<std::string>& name, const Rgba& color,
                    bool bOp);
  void PopStage();
  NodePtr PushNode(const Op& op, const std::optional<std::string>& name, const Rgba& color,
                   bool bOp);
  void PopNode();
  NodePtr CreateNode(const std::optional<std::string>& name, const Rgba& color, bool bOp);
  NodePtr AddShapeNode(const NodePtr& node, const Op& op, const Rgba& color);
  NodePtr GetNode(const std::optional<std::string>& name) const;
  int GetChildCount(const std::optional<std::string>& name) const;
  NodePtr CloneNode(const Op& op, const Rgba& color);
  NodePtr CloneNodeByName(const Op& op, const std::optional<std::string>& name, const Rgba& color);
  NodePtr CloneNodeObject(const NodePtr& node, const Op& op, const Rgba& color);
  void DeleteNode(const std::optional<std::string>& name);
  void Deflection(Num liner, Num angular);
  void SetMaxTrianglesCnt(Num count);
  int GetEdgeCount() const;
  double Liner() const { return liner_; }
  double Angular() const { return angular_; }

  // Primitives and imports: each places its node and returns it.
  NodePtr Primitive(std::string_view typeName, const Op& op, List values, const Rgba& color);
  NodePtr Text3d(const Op& op, const Value& text, const Value& font, Num size, Num height,
                 const Rgba& color);
  NodePtr ImportStl(const Op& op, const std::optional<std::string>& fileName, const Rgba& color,
                    bool swapYZ);
  NodePtr ImportStlFromStr(const Op& op, const Rgba& color, bool swapYZ, bool isBase64,
                           const std::optional<std::string>& data);
  NodePtr ImportBrepFromStr(const Op& op, const Rgba& color, bool swapYZ, bool isBase64,
                            const std::optional<std::string>& data);
  NodePtr CreateFromBrep(const Op& op, const std::optional<std::string>& brep, const Rgba& color);
  NodePtr CreateFromBrepTest(const Op& op, const Rgba& color);
  /// Fillets (or chamfers) the edges that `choice` names: an axis, a plane, an edge number or a
  /// list of them.
  void Round(const NodePtr& node, const Value& axisAxisPlane, Num radius, bool chamfer);

  // Sketches, curves, extrusions.
  NodePtr CreateSketch(const std::optional<std::string>& name,
                       const std::optional<std::string>& plane);
  void EndSketch();
  std::string GetSketchPlane() const;
  NodePtr Curve(std::string_view typeName, List values, const Rgba& color, bool bAttach,
                const std::optional<std::string>& plane);
  void GeomRegularPolygon(std::optional<int> sides, Num centerH, Num centerV, Num radius,
                          const Rgba& color, bool attach, const std::optional<std::string>& plane);
  void SketchExtrudeInternal(const Op& op, Num length, const Rgba& color, bool autoCheck,
                             zemoce::Point3 direction, bool solid);
  void Extrude(Num height);
  void Revolve(const std::optional<std::string>& axis, Num angle);
  void RunSvgCodes(const std::optional<SvgItems>& items, Num scale, const Rgba& color,
                   bool yzInvert, bool attach, const std::optional<std::string>& plane);
  void GeomSvgString(const std::optional<std::string>& text, Num scale, const Rgba& color,
                     bool yzInvert, bool attach, const std::optional<std::string>& plane);
  void GeomSvgFile(const std::optional<std::string>& fileName, Num scale, const Rgba& color,
                   bool attach, const std::optional<std::string>& plane);
  void SketchExtrudeSvgInPlane(const std::optional<std::string>& plane, Num length,
                               const std::optional<std::string>& svg, Num scale, const Rgba& color);

  // Topology search and part design.
  Value FindAllToposByName(const std::optional<std::string>& name, const Value& types, Num line,
                           Num angular);
  Value FindAllToposNode(const NodePtr& node, const Value& types, Num line, Num angular);
  NodePtr TopoOperationOnRun(const std::string& action, const NodePtr& node, const Value& input,
                             const Rgba& color);

  // Animation, joints, bone names, exports.
  void CreateAnimation(const std::optional<std::string>& name, bool enabled);
  void AddChannel(const std::optional<std::string>& name, const Value& curveType);
  void SetAnimationTimeValue(const Value& transformType, Num time, const Value& value);
  void EndChannel();
  static std::optional<int> GetPropertyId(const Value& transformType);
  static std::optional<int> GetCurveType(const Value& type);
  void CreateJointRoot(bool enabled, Num x, Num y, Num z);
  void CreateJoint(const std::optional<std::string>& name, Num x, Num y, Num z);
  void EndJoint();
  void BindNodeByName(const std::optional<std::string>& name);
  void RotateJoint(const std::optional<std::string>& axis, Num angle);
  void RotateJointQuaternion(Num x, Num y, Num z, Num w);
  void StartBoneNameConstraint();
  void EndBoneNameConstraint();
  void SetBoneConstraintName(const std::optional<std::string>& name);
  void SetBoneConstraint(const std::optional<std::string>& name, const Value& value);
  void ExportFile(const std::optional<std::string>& type);
  /// Writes the requested exports beside `fileName`, which must lie inside the export folder.
  void RunExportFiles(const std::optional<std::string>& fileName);
  /// Where a file that the program writes goes first: a run that must leave every file as it was
  /// until it succeeds writes each into a draft that it moves in at the end.
  using Drafts = std::function<std::filesystem::path(const std::filesystem::path& target)>;
  void SetDrafts(Drafts drafts) { drafts_ = std::move(drafts); }
  std::string ToJson() const;
  Value ToStl(bool swapYZ, bool binary, bool base64, bool includeColor) const;
  std::optional<std::string> ToKelvo() const;
  void TestToGltf();

  // Transforms and mirroring.
  void Translate(const NodePtr& node, Num x, Num y, Num z);
  void SetTranslation(const NodePtr& node, Num x, Num y, Num z);
  void SetScale(const NodePtr& node, Num x, Num y, Num z);
  void MultiRotationToNode(const NodePtr& node, const std::optional<std::string>& axis, Num angle);
  void SetRotationToNode(const NodePtr& node, const std::optional<std::string>& axis, Num angle);
  void SetRotationQuaternionToNode(const NodePtr& node, Num x, Num y, Num z, Num w);
  void SetRotationFromPivot(const NodePtr& node, const std::optional<std::string>& axis, Num angle,
                            Num px, Num py, Num pz);
  void SetDeltaMatrix(const NodePtr& node, const Value& matrix);
  void MirrorNode(const NodePtr& node, const std::optional<std::string>& plane, Num x, Num y,
                  Num z);
  /// A node found by name below the current stage; never for an absent or empty name.
  NodePtr Find(const std::optional<std::string>& name) const;

  /// The export requests, in order.
  const std::vector<std::string>& ExportRequests() const { return exportFileContext_; }

 private:
  NodePtr Open(const Op& op, const std::optional<std::string>& name, const Rgba& color, bool bOp,
               std::string_view type);
  NodePtr Place(NodePtr node, const Op& op, const Rgba& color);
  NodePtr PlaceShape(const ShapePtr& shape, const Op& op, const Rgba& color);
  std::optional<std::filesystem::path> Confined(const std::string& fileName) const;

  std::filesystem::path exportFolder_;
  Drafts drafts_;
  std::shared_ptr<Scene> scene_;
  NodePtr rootNode_, curNode_, selectedNode_, curStage_, preStage_;
  std::shared_ptr<Joint> rootJoint_, curJoint_;
  std::vector<std::string> exportFileContext_;
  std::shared_ptr<Animation> curAnimation_;
  struct ChannelConfig {
    std::string name;
    std::optional<int> curve;
    struct Key {
      int propertyId;
      double time;
      std::vector<double> value;
    };
    std::vector<Key> timeValues;
  };
  std::optional<ChannelConfig> curChannelConfig_;
  double liner_ = 0.5;
  double angular_ = 28.5;
};

/// The builder's functions under their script names, for a CAD program's globals.
void InstallMethods(const std::shared_ptr<ShapeBuilder>& builder, script::Table& globals);

/// Describes the kernel's classes to scripts, once per state: `Use<CadClasses>()`.
struct CadClasses {
  CadClasses();
};

}  // namespace tovimar::zazovu2
