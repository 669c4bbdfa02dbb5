#include "Mod/ZazOvuLibrary/csg/CSGVertex.h"
#include "Mod/ZazOvuLibrary/testcase/Suits.h"
#include "Mod/ZazOvuLibrary/utils/ObjectPool.h"

namespace tovimar::cad::testcase {
namespace {

struct Drawn {
  Vec3 pos;
  Vec3 normal;
  std::shared_ptr<CSGVertex> vertex = New<CSGVertex>(pos, normal);
};

Drawn DrawVertex(Draws& draws) { return {draws.RandomVector3d(), draws.RandomNormal3d()}; }

void Clone(Draws& draws) {
  const auto [pos, normal, vertex] = DrawVertex(draws);
  for (const auto& original : {vertex, New<CSGVertex>(pos)}) {
    Require(original->Equals(*New<CSGVertex>(*original), kEpsilon));
  }
}

void Flip(Draws& draws) {
  const auto [pos, normal, vertex] = DrawVertex(draws);
  vertex->Flip();
  Require(vertex->Equals({pos, -normal}, kEpsilon));
}

void Init(Draws& draws) {
  const auto [pos, normal, vertex] = DrawVertex(draws);
  Require(Same(vertex->pos, pos) && Same(vertex->normal.value(), normal));
}

void Interpolate(Draws& draws) {
  const Drawn a = DrawVertex(draws);
  const Drawn b = DrawVertex(draws);
  const double t = draws.Number();
  a.vertex->Interpolate(*b.vertex, t);
  Require(a.vertex->Equals({glm::mix(a.pos, b.pos, t), glm::mix(a.normal, b.normal, t)}, kEpsilon));
}

}  // namespace

Suit TestVertex() {
  return {{"test_clone", Clone},
          {"test_flip", Flip},
          {"test_init", Init},
          {"test_interpolate", Interpolate}};
}

}  // namespace tovimar::cad::testcase
