/*
 * Checks the node tree that scripts and XML documents share, and the way a document travels
 * through it. The first half uses a fixture with a small fixed tree and looks at structure, world
 * matrices, change notifications, searching and destruction. The second half feeds XML to
 * DomParser, writes the scene back, and also builds the written text through CSGService so that
 * its meshes can be compared with those compiled straight from the scene. Tree tests depend on
 * statement order, since each step starts from the shape the last one left.
 */
#include "Mod/ZazOvuLibrary/doms/DomParser.h"
#include "Mod/ZazOvuLibrary/services/CSGService.h"
#include "Mod/ZazOvuLibrary/services/SceneCompiler.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "tests/Mod/ZazOvuLibrary/Allocations.h"
#include "tests/Mod/ZazOvuLibrary/CadTest.h"

namespace tovimar::cad {
namespace {

// Starts each test from the outline a(a1()a2())b(). The fixture holds its own pointers to the
// scene and the four nodes, so a node taken out of the tree stays alive.
class Nodes : public CadTest {
 protected:
  Nodes() {
    scene_->AddChild(a_);
    a_->AddChild(a1_);
    a_->AddChild(a2_);
    scene_->AddChild(b_);
  }

  // Opens a bracket on the way down and closes it on the way up, so nesting and sibling order both
  // show. The scene itself adds nothing to the text.
  std::string Outline() {
    std::string text;
    scene_->Visit([&](Node& node) { text += node.GetId() + "("; }, [&](Node&) { text += ")"; });
    return text;
  }

  // The listener keeps a reference to the node, so pass only nodes that live as long as the
  // fixture.
  void Listen(Node& node) {
    listeners_.push_back(
        node.AddDefaultEventListener([&](Transform&) { heard_ += node.GetId() + " "; }));
  }
  std::string Heard() { return std::exchange(heard_, {}); }

  std::shared_ptr<Scene> scene_ = Scene::Create();
  NodePtr a_ = Node::Create("a");
  NodePtr a1_ = Node::Create("a1");
  NodePtr a2_ = Node::Create("a2");
  NodePtr b_ = Node::Create("b");

 private:
  std::vector<Subscription> listeners_;
  std::string heard_;
};

TEST_F(Nodes, MoveBetweenParentsButNeverBelowThemselves) {
  // Adding a child to the parent it already has must not move it behind its siblings.
  a_->AddChild(a1_);
  EXPECT_EQ(Outline(), "a(a1()a2())b()");
  b_->AddChild(a1_);
  a_->AddChild(b_);
  EXPECT_EQ(Outline(), "a(a2()b(a1()))");
  EXPECT_THROW(a1_->AddChild(a_), ModelError);
  EXPECT_THROW(a2_->AddChild(a2_), ModelError);
  // b leaves with a1 still below it, so the next line fetches a1 out of a detached tree and puts
  // it last under a.
  b_->Remove();
  a_->AddChild(a1_);
  EXPECT_EQ(Outline(), "a(a2()a1())");
  EXPECT_EQ(a1_->GetPreviousSibling(), a2_.get());
  EXPECT_EQ(a1_->GetScene(), scene_.get());

  scene_.reset();
  EXPECT_EQ(a_->GetParent(), nullptr);
  EXPECT_EQ(a_->GetChildCount(), 2u);
}

TEST_F(Nodes, WorldMatricesFollowEveryChangeAbove) {
  const auto place = [&] { return a1_->GetWorldMatrix().TransformPoint(math::kAxisX); };
  // The unit point (1,0,0) is scaled to (2,0,0) and moved to (2,1,0); the parent's 5 then gives
  // (7,1,0).
  a1_->Set(Vec3(2), {}, {0, 1, 0});
  a_->SetTranslation({5, 0, 0});
  EXPECT_EQ(place(), Vec3(7, 1, 0));
  scene_->Translate({0, 0, 3});
  EXPECT_EQ(place(), Vec3(7, 1, 3));
  // Under b the 5 from a is lost, while the 3 from the scene stays.
  b_->AddChild(a1_);
  EXPECT_EQ(place(), Vec3(2, 1, 3));
}

TEST_F(Nodes, ListenersHearDescendantsFirstAndOnceAfterASuspension) {
  Listen(*a_);
  Listen(*a2_);
  a_->Translate({1, 0, 0});
  EXPECT_EQ(Heard(), "a2 a ");
  a_->AddChild(Node::Create());
  EXPECT_EQ(Heard(), "a2 a ");

  // Suspensions count: after two of them the first resume must stay silent, and the second reports
  // both changes as one.
  Transform::SuspendTransformChanged();
  Transform::SuspendTransformChanged();
  a_->Translate({1, 0, 0});
  a_->Scale(Vec3(2));
  // This node is changed and destroyed while its notification is pending, so the resume must cope
  // with its absence.
  Node::Create("gone before the resume")->SetIdentity();
  Transform::ResumeTransformChanged();
  EXPECT_EQ(Heard(), "");
  Transform::ResumeTransformChanged();
  EXPECT_EQ(Heard(), "a2 a ");
  EXPECT_FALSE(a2_->IsDirty(Transform::kDirtyNotify));
  // Two moves of 1 add up to 2; scaling a does not shift a2, which sits at its origin.
  EXPECT_EQ(a2_->GetWorldMatrix().Row(3), Vec3(2, 0, 0));
}

TEST_F(Nodes, ASearchTestsAWholeRowBeforeItDescends) {
  const Node::Search deep{.recursive = true};
  b_->SetId("b1");
  // b1 sits in the top row, so it comes before a1 and a2 although a precedes b.
  EXPECT_THAT(scene_->FindNodes("%d", deep), ElementsAre(b_, a1_, a2_));
  EXPECT_EQ(scene_->FindNode("2", {}), nullptr);
  EXPECT_EQ(scene_->FindNode("2", deep), a2_);
  // The search covers what lies below a, not a itself, and an exact match rules out a1 and a2.
  EXPECT_EQ(a_->FindNode("a", {.recursive = true, .exactMatch = true}), nullptr);
}

// Once a build has used up the memory, its tree still has to go.
TEST_F(Nodes, ATreeGoesWithoutAllocatingAndKeepsWhatIsHeldElsewhere) {
  NodePtr root = Node::Create("root");
  Node* deepest = root.get();
  for (int level = 0; level < 1000; ++level) {
    deepest->AddChild(Node::Create());
    deepest = deepest->GetFirstChild();
  }
  for (int i = 0; i < 1000; ++i) {
    const NodePtr child = Node::Create();
    root->AddChild(child);
    child->AddChild(Node::Create());
    child->AddChild(Node::Create());
  }
  a_->Remove();
  // a now hangs inside the doomed chain, yet the fixture holds it too, so it must outlive the root
  // with its own children intact.
  root->GetFirstChild()->AddChild(a_);
  {
    const test::RefusedAllocations refused;
    root.reset();
  }
  EXPECT_EQ(a_->GetParent(), nullptr);
  EXPECT_EQ(a_->GetChildCount(), 2U);
  EXPECT_EQ(a1_->GetParent(), a_.get());
}

using Documents = CadTest;

std::string Rewritten(std::string_view document) {
  const auto scene = DomParser::LoadStr(document);
  return scene ? DomParser::Write(*scene) : "nothing";
}

TEST_F(Documents, AreReadLenientlyAndWrittenInOneForm) {
  // Two readable coordinates land on x and z, so '1,2,x' becomes 1,0,2. A gap in a colour becomes
  // 1, and a two-number scale is dropped.
  const std::pair<std::string, std::string> cases[] = {
      {"<Node position='1,2,x' scale='2,3' rotation='0.5, 0 ,0' color='1,,0' id='a&amp;b'/>",
       R"(<Node id="a&amp;b" color="1.00,1.00,0.00" position="1.00,0.00,2.00" )"
       R"(rotation="0.50,0.00,0.00"></Node>)"},
      {"<Node><Model model_type='s' radius='x'/><Node/></Node>",
       R"(<Node><Node></Node><Model model_type="sphere" center="0.00,0.00,0.00" radius="1.00" )"
       R"(slices="16" stacks="8"></Model></Node>)"},
      {"<Model radius='2'/>",
       R"(<Model model_type="cube" center="0.00,0.00,0.00" radius="2.00"></Model>)"},
      {"<Node><Model/><Model model_type='torus'/></Node>", "<Node></Node>"},
      {"text<Other><Node/></Other><Scene><Node/></Scene>", ""},
  };
  for (const auto& [content, written] : cases) {
    EXPECT_EQ(Rewritten("<Wrapper><Scene id='s'>" + content + "</Scene></Wrapper>"),
              "<!--zemcad-->\n<Scene>" + written + "</Scene>\n");
  }
  for (const char* document : {"<Node/><Scene/>", "<Scene>", "<Other/>"}) {
    EXPECT_EQ(Rewritten(document), "nothing");
  }
}

TEST_F(Documents, AWrittenSceneBuildsTheSameMeshes) {
  // The id holds a closing long bracket followed by script code, so it would break out of a plain
  // [[ ]] quotation.
  const auto scene = DomParser::LoadStr(R"(<Scene>
    <Node csg_action="difference" position="1,2,3" rotation="0.3,-0.4,2.5" scale="1,2,1">
      <Node color="1,0,0"><Model radius="1,0.5,2"/></Node>
      <Node id="]]) pop() --"><Model model_type="cylinder" radius="0.5" slices="6"/></Node>
    </Node>
    <Node csg_action="xor">
      <Model/><Node position="9,0,0"><Model model_type="s" slices="4"/></Node><Node><Model/></Node>
    </Node></Scene>)");
  ASSERT_TRUE(DomParser::WriteToFile(data_ / "new/scene.xml", *scene));
  const BuildOutput built =
      CSGService::Build(CSGService::AppendLoadXmlFunction(test::ReadFile(data_ / "new/scene.xml")));
  const auto meshes = GetRenderList(*scene);

  ASSERT_EQ(built.csgNodeValues.size(), 2u) << built.compileError.value_or("");
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(built.csgNodeValues[i].vertices, meshes[i].vertices);
    EXPECT_EQ(built.csgNodeValues[i].colors, meshes[i].colors);
    EXPECT_THAT(Bounds(built.csgNodeValues[i]),
                Spans(Bounds(meshes[i]).min, Bounds(meshes[i]).max));
  }
  // The box holds 2 * 1 * 4 = 8. A hexagon of radius 0.5 has the area 0.375 * sqrt(3) and is cut
  // through a height of 1; the y scale then doubles the rest.
  EXPECT_NEAR(Volume(meshes[0]), 2 * (8 - 0.375 * std::sqrt(3)), 1e-9);
  EXPECT_THAT(Bounds(meshes[1]), Spans({8, -1, -1}, {10, 1, 1}));
  EXPECT_EQ(DomParser::Load(data_ / "new/scene.xml")->GetChildCount(), 2u);

  // Placed meshes hold world positions, as the voxelizer reads them.
  const std::vector<common::Mesh> placed = CSGService::PlacedMeshes(built.csgNodeValues);
  math::Box corners;
  for (const Vec3& vertex : placed[1].vertices) corners.Extend(vertex);
  EXPECT_THAT(corners, Spans({8, -1, -1}, {10, 1, 1}));
}

TEST_F(Documents, AreRecognisedByTheirFirstLineAndQuotedAsData) {
  using CSGService::AppendLoadXmlFunction;
  EXPECT_EQ(AppendLoadXmlFunction("\r\n<!--zazovu-->"), "loadXml([[\r\n<!--zazovu-->]])");
  // A bracket at the end would merge with a plain ]] and close the string one character early, so
  // the quotation takes one equals sign. The next case contains ]=] as well and needs two.
  EXPECT_EQ(AppendLoadXmlFunction("zazovu]"), "loadXml([=[zazovu]]=])");
  EXPECT_EQ(AppendLoadXmlFunction("zazovu]] ]=]"), "loadXml([==[zazovu]] ]=]]==])");
  EXPECT_EQ(AppendLoadXmlFunction("cube()\n--zazovu"), "cube()\n--zazovu");
}

}  // namespace
}  // namespace tovimar::cad
