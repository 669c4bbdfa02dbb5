#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Mod/ZazOvu2/kernel/Scene.h"

// Functions over the kernel's scene graph: the runner that folds every op group into one shape and
// binds joints, the exporters, and helpers of the shape builder.
namespace tovimar::zazovu2::SceneHelper {

inline constexpr std::string_view kTag = "ZazOvu2";
inline constexpr std::string_view kKelvoTemplate = "Mod/ZazOvu2/template.txt";

using Visitor = std::function<void(const std::shared_ptr<Node>&)>;

/// Depth first; `post` runs once a node's children are done. Only the first root is visited.
void Visit(const Scene& scene, const Visitor& pre, const Visitor& post);
void VisitNode(const std::shared_ptr<Node>& node, const Visitor& pre, const Visitor& post);

/// Folds the booleans, binds the joints and gives each bone its constraint suffix.
void Run(Scene& scene, bool bUnionAll);
/// Folds the booleans of one subtree. What it collects stays inside the subtree and lives for this
/// call only, so a group's shapes never reach an op group above it.
void RunNode(const std::shared_ptr<Node>& top);

/// The nearest strict ancestor whose op flag is on. The walk ends at `top`, whose ancestors are
/// then not looked at.
std::shared_ptr<Node> FindParentOpEnabled(const Node& node, const Node* top = nullptr);
/// The fold of two drawables by the op of the second one's node; nothing when it fails.
std::shared_ptr<ShapeModel> OperateTwoNodes(const std::shared_ptr<ShapeModel>& model,
                                            const std::shared_ptr<ShapeModel>& nextModel,
                                            const Node& topNode);
/// From the drawable's node into `top`'s frame, and `top`'s world matrix.
std::pair<Matrix4, Matrix4> DrawableTransform(const ShapeModel& drawable, const Node& top);
/// `from`'s local matrix times those of its ancestors up to `to`; nothing when `to` is not one.
std::optional<Matrix4> GetTranformMatrixFrom(const std::shared_ptr<Node>& from, const Node& to);

void BindJoints(const std::shared_ptr<Node>& root, const Scene& scene);
void CombineBoneName(const Scene& scene);
Record GetBoneNameConstraint(std::string_view boneName, const Scene& scene);
std::string GetBoneCombineName(std::string_view boneName, const Scene& scene);

/// One line of debug text.
std::string GetXml(const Scene& scene);
std::string MatrixToString(const Matrix4& matrix);
void ClearNodesId(const std::shared_ptr<Node>& top);

/// A file's text, cached for the process unless `forcedLoad`; a file that does not open is
/// remembered as having none.
std::optional<std::string> ReadFile(const std::string& fileName, bool forcedLoad);

struct HV {
  double h = 0, v = 0;
};
struct Segment {
  zemoce::Point3 fromPos, toPos;
};
std::vector<HV> CreateRegularPolygonPoints(std::optional<int> sides, double centerH, double centerV,
                                           double radius);
std::vector<Segment> CreateRegularPolygonPointsInPlane(std::string_view plane,
                                                       std::optional<int> sides, double centerH,
                                                       double centerV, double radius);
zemoce::Point3 GetPositionHVInPlane(std::string_view plane, double h, double v);

// Exporters. A file name is complete; each writes nothing and gives false without a scene.
struct Meshing {
  std::optional<double> liner, angular;
};
bool SaveSceneToStl(const std::string& fileName, Scene* scene, bool bRun, bool swapYZ, bool binary,
                    bool bEncodeBase64, bool includeColor, Meshing meshing = {});
bool SaveSceneToIges(const std::string& fileName, Scene* scene, bool bRun);
bool SaveSceneToStep(const std::string& fileName, Scene* scene, bool bRun);
bool SaveSceneToGltf(const std::string& fileName, Scene* scene, bool bRun, Meshing meshing = {});
bool SaveSceneToKelvo(const std::string& fileName, Scene* scene, Meshing meshing = {});
/// The bytes of a Kelvo model file, or nothing.
std::optional<std::string> ToKelvo(Scene* scene, Meshing meshing = {});
std::optional<std::string> UnionKelvoTemplate(const std::optional<std::string>& content,
                                              bool isBase64);
std::optional<std::string> LoadKelvoTemplateFromDisc();
/// False for empty content or a file that cannot be written; makes the folders.
bool SaveFile(const std::string& fileName, std::string_view content);
/// The glTF text of a scene of one node at `position` in `colour` that holds the shape.
std::string ExportSingleShape(const ShapePtr& shape, const zemoce::Point3& position,
                              const Rgba& colour);

/// Sets the kernel's meshing tolerances when both are given.
void ApplyMeshing(Meshing meshing);

/// Loads the kernel plug-in of this platform.
void LoadPlugin(std::function<void(bool)> callback);

}  // namespace tovimar::zazovu2::SceneHelper
