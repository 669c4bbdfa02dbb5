/*
 * Builds animals out of boxes for a fixed list of model files. Build looks the file up in the
 * table and hands its entry to the builder of its shape, which adds the boxes to a fresh mesh;
 * nothing is kept between calls. The figures look along +x, with y up and z to the sides. Parts
 * with a pivot of their own are a Limb, whose boxes are given relative to that pivot, and `swing`
 * is the angle in radians that poses the moving ones.
 */
#include "host/entities/PetFigures.h"

#include <algorithm>
#include <array>

#include "engine/math/Matrix.h"

namespace tovimar::host {
namespace {

using math::Matrix4;
using math::Vec3;
using scene::Limb;
using scene::Rgb;

enum class Shape { FourLegs, Round, Bird, Frog, Crab };
enum class Ears { None, Pointed, Round, Long };

// The table fills these fields by position, so their order matters; a new field belongs at the
// end, with a default.
struct Figure {
  std::string_view file;
  Shape shape;
  Rgb body;
  Rgb belly;
  Rgb accent;
  Ears ears = Ears::None;
  /// Of the body, in blocks; four-legged ones only.
  double length = 0.5;
  double legHeight = 0.2;
  // BuildFourLegs alone reads this flag and the next two, and BuildRound alone `eyePatches`; on
  // other shapes they do nothing.
  bool bushyTail = false;
  bool antlers = false;
  bool horns = false;
  bool eyePatches = false;
};

constexpr Rgb kEyes = 0x1B1D24;
constexpr Rgb kNose = 0x3A2A26;
constexpr Rgb kBeak = 0xF2A93B;

// The panda gives 0 for length and leg height just to reach `eyePatches`, as round figures read
// neither. The array's size must match the entries: with too few, the rest would have an empty
// `file` that Find could match.
constexpr std::array<Figure, 10> kFigures = {{
    {"character/v3/Pet/PP/PP_LOD5.x", Shape::Round, 0xF7A8C8, 0xFFF1F6, 0xE0508A, Ears::Round},
    {"character/v5/02animals/Panda/Panda.x", Shape::Round, 0xF4F4F0, 0xFFFFFF, 0x22232A,
     Ears::Round, 0, 0, false, false, false, true},
    {"character/v5/02animals/Deer/Deer.x", Shape::FourLegs, 0xB8733A, 0xF1D9B5, 0x7A4A22,
     Ears::Pointed, 0.62, 0.36, false, true},
    {"character/v5/02animals/Squirrel/Squirrel.x", Shape::FourLegs, 0xD9772B, 0xF6D7B0, 0xA9521C,
     Ears::Pointed, 0.36, 0.12, true},
    {"character/v5/02animals/Swallow/Swallow.x", Shape::Bird, 0x1F2A4A, 0xF4F1EA, 0xC0392B},
    {"character/CC/03animals/frog/frog.x", Shape::Frog, 0x4CAF50, 0xC9E7A8, 0x2E7D32},
    {"character/v5/02animals/DragonBaby/DragonBabyOrange/DragonBabyOrange.x", Shape::FourLegs,
     0xF08A24, 0xFFD8A0, 0xC2410C, Ears::None, 0.55, 0.2, false, false, true},
    {"character/v5/10mobs/OmbrinTown/RedCrabLower/RedCrabLower.x", Shape::Crab, 0xD93A2B, 0xF28C6B,
     0x8F1D14},
    {"character/v5/02animals/JXRXLG/JXRXLG.x", Shape::Round, 0x35C2D1, 0xE6FBFD, 0x1B7F8C,
     Ears::Long},
    {"character/v5/02animals/Rabbit/Rabbit.x", Shape::FourLegs, 0xEDEDF2, 0xFFFFFF, 0xF2A0B5,
     Ears::Long, 0.4, 0.14},
}};

// The whole path must match, upper and lower case included. The pointer leads into the constant
// table, so it stays valid.
const Figure* Find(std::string_view file) {
  const auto found = std::ranges::find(kFigures, file, &Figure::file);
  return found == kFigures.end() ? nullptr : &*found;
}

/// A face looking along +x from `front`, with eyes `apart` from the middle and `eye` wide.
void AddFace(const Limb& head, double front, double eyeHeight, double apart, Rgb nose,
             double eye = 0.07) {
  // `eyeHeight` is the lower edge of the eyes: at 0.16 with `eye` 0.07 they reach up to about
  // 0.22, and the nose lies below them, from 0.09 to about 0.13.
  for (const double z : {-apart, apart}) {
    head.Add({{front, eyeHeight, z - eye / 2}, {front + 0.01, eyeHeight + eye * 0.85, z + eye / 2}},
             kEyes);
  }
  head.Add(
      {{front, eyeHeight - eye, -eye * 0.4}, {front + 0.015, eyeHeight - eye * 0.45, eye * 0.4}},
      nose);
}

// `top` is the height of the head's upper face in the head's own coordinates. Round ears start
// 0.02 below it, so they sit in the head; long ones carry a thin strip in the accent colour on
// their front.
void AddEars(const Limb& head, const Figure& figure, double top, double apart) {
  for (const double z : {-apart, apart}) {
    switch (figure.ears) {
      case Ears::None:
        return;
      case Ears::Pointed:
        head.Add({{-0.03, top, z - 0.04}, {0.03, top + 0.1, z + 0.04}}, figure.accent);
        break;
      case Ears::Round:
        head.Add({{-0.05, top - 0.02, z - 0.06}, {0.05, top + 0.08, z + 0.06}}, figure.accent);
        break;
      case Ears::Long:
        head.Add({{-0.03, top, z - 0.035}, {0.03, top + 0.26, z + 0.035}}, figure.body)
            .Add({{0.03, top + 0.03, z - 0.02}, {0.035, top + 0.23, z + 0.02}}, figure.accent);
        break;
    }
  }
}

void BuildFourLegs(scene::Mesh& mesh, const Figure& figure, double swing) {
  // Body and head scale with the length: the deer's 0.62 gives a body 0.31 wide and about 0.28
  // high, which on legs of 0.36 ends at about 0.64.
  const double half = figure.length / 2;
  const double legs = figure.legHeight;
  const double width = figure.length * 0.5;
  const double height = figure.length * 0.45;
  mesh.AddBox({{-half, legs, -width / 2}, {half, legs + height, width / 2}}, figure.body);
  // Reaches 0.005 below the body, since two faces in one plane would flicker.
  mesh.AddBox({{-half * 0.8, legs - 0.005, -width / 2 + 0.03},
               {half * 0.8, legs + height * 0.3, width / 2 - 0.03}},
              figure.belly);
  for (const double x : {-half * 0.7, half * 0.7}) {
    for (const double z : {-width / 3, width / 3}) {
      // The legs on a diagonal swing together and the other two against them, as in a trot.
      const double turn = (x > 0) == (z > 0) ? swing : -swing;
      // The pivot is the hip: the leg hangs down from it by `legs`, so at swing 0 the foot stands
      // at y 0.
      Limb(mesh, {x, legs, z}, Matrix4::RotationZ(turn))
          .Add({{-0.04, -legs, -0.04}, {0.04, 0, 0.04}}, figure.body)
          .Add({{-0.045, -legs, -0.045}, {0.05, -legs + 0.03, 0.045}}, figure.accent);
    }
  }

  const double headSize = figure.length * 0.42;
  // Set back by a fifth of its size, so that head and body overlap and no gap shows.
  const Limb head(mesh, {half - headSize * 0.2, legs + height * 0.7, 0});
  head.Add({{0, 0, -headSize / 2}, {headSize, headSize, headSize / 2}}, figure.body)
      .Add({{headSize, 0.02, -headSize / 4}, {headSize * 1.25, headSize * 0.45, headSize / 4}},
           figure.belly);
  AddFace(head, headSize, headSize * 0.62, headSize * 0.28, kNose, headSize * 0.16);
  // A second nose at the tip of the snout, since AddFace puts its own at the front of the head, a
  // quarter of `headSize` further back.
  head.Add({{headSize * 1.25, headSize * 0.3, -0.02}, {headSize * 1.26, headSize * 0.42, 0.02}},
           kNose);
  AddEars(head, figure, headSize, headSize * 0.3);
  if (figure.antlers) {
    for (const double z : {-headSize * 0.25, headSize * 0.25}) {
      head.Add({{headSize * 0.3, headSize, z - 0.015},
                {headSize * 0.36, headSize + 0.22, z + 0.015}},
               figure.accent)
          .Add({{headSize * 0.36, headSize + 0.12, z - 0.015},
                {headSize * 0.5, headSize + 0.15, z + 0.015}},
               figure.accent);
    }
  }
  if (figure.horns) {
    for (const double z : {-headSize * 0.25, headSize * 0.25}) {
      head.Add({{headSize * 0.2, headSize, z - 0.03}, {headSize * 0.3, headSize + 0.1, z + 0.03}},
               figure.belly);
    }
    for (int spike = 0; spike < 3; ++spike) {
      const double x = half * (0.5 - spike * 0.5);
      mesh.AddBox({{x - 0.03, legs + height, -0.02}, {x + 0.03, legs + height + 0.07, 0.02}},
                  figure.accent);
    }
  }

  if (figure.bushyTail) {
    Limb(mesh, {-half, legs + height * 0.5, 0}, Matrix4::RotationZ(0.3))
        .Add({{-0.16, 0, -0.07}, {0, 0.42, 0.07}}, figure.body)
        .Add({{-0.2, 0.3, -0.075}, {-0.04, 0.5, 0.075}}, figure.accent);
  } else {
    mesh.AddBox({{-half - 0.1, legs + height * 0.6, -0.025}, {-half, legs + height * 0.85, 0.025}},
                figure.accent);
  }
}

void BuildRound(scene::Mesh& mesh, const Figure& figure, double swing) {
  for (const double z : {-0.12, 0.12}) {
    const double turn = z > 0 ? swing : -swing;
    Limb(mesh, {0, 0.1, z}, Matrix4::RotationZ(turn))
        .Add({{-0.07, -0.1, -0.06}, {0.09, 0, 0.06}}, figure.accent);
  }
  mesh.AddBox({{-0.2, 0.08, -0.22}, {0.2, 0.42, 0.22}}, figure.body);
  mesh.AddBox({{0.2, 0.12, -0.14}, {0.21, 0.34, 0.14}}, figure.belly);
  for (const double z : {-0.235, 0.235}) {
    const double turn = z > 0 ? -swing : swing;
    Limb(mesh, {0, 0.36, z}, Matrix4::RotationX(turn))
        .Add({{-0.05, -0.16, -0.025}, {0.05, 0, 0.025}}, figure.accent);
  }
  const Limb head(mesh, {0, 0.42, 0});
  head.Add({{-0.2, 0, -0.2}, {0.2, 0.32, 0.2}}, figure.body);
  if (figure.eyePatches) {
    for (const double z : {-0.08, 0.08}) {
      head.Add({{0.2, 0.14, z - 0.055}, {0.205, 0.24, z + 0.055}}, figure.accent);
    }
  }
  // The front of 0.205 is the outer face of the eye patches, so the eyes lie on them and not
  // inside.
  AddFace(head, 0.205, 0.16, 0.08, figure.accent);
  AddEars(head, figure, 0.32, 0.15);
}

void BuildBird(scene::Mesh& mesh, const Figure& figure, double swing) {
  for (const double z : {-0.05, 0.05}) {
    mesh.AddBox({{-0.01, 0, z - 0.015}, {0.02, 0.12, z + 0.015}}, kBeak);
  }
  mesh.AddBox({{-0.18, 0.12, -0.11}, {0.14, 0.34, 0.11}}, figure.body);
  mesh.AddBox({{-0.1, 0.115, -0.08}, {0.145, 0.24, 0.08}}, figure.belly);
  mesh.AddBox({{0.06, 0.2, -0.09}, {0.15, 0.26, 0.09}}, figure.accent);
  const Limb head(mesh, {0.08, 0.3, 0});
  head.Add({{-0.1, 0, -0.1}, {0.1, 0.17, 0.1}}, figure.body)
      .Add({{0.1, 0.05, -0.025}, {0.17, 0.09, 0.025}}, kBeak);
  // AddFace draws a nose in any case; in the body's colour it blends into the head beside the
  // beak.
  AddFace(head, 0.1, 0.09, 0.06, figure.body);
  for (const double z : {-0.11, 0.11}) {
    // Mirrors the wings, so that both beat together: swing 0.1 turns them by 0.3 and -0.3. The min
    // and max below keep the lower corner first, with z from 0 to 0.3 on one side and from -0.3 to
    // 0 on the other.
    const double side = z > 0 ? 1 : -1;
    Limb(mesh, {-0.02, 0.32, z}, Matrix4::RotationX(side * (0.2 + swing)))
        .Add({{-0.14, -0.02, std::min(0.0, side * 0.3)}, {0.1, 0.02, std::max(0.0, side * 0.3)}},
             figure.body);
  }
  for (const double z : {-0.05, 0.05}) {
    mesh.AddBox({{-0.4, 0.2, z - 0.03}, {-0.18, 0.23, z + 0.03}}, figure.body);
  }
}

void BuildFrog(scene::Mesh& mesh, const Figure& figure, double swing) {
  mesh.AddBox({{-0.22, 0.06, -0.2}, {0.22, 0.26, 0.2}}, figure.body);
  mesh.AddBox({{-0.16, 0.055, -0.15}, {0.225, 0.16, 0.15}}, figure.belly);
  for (const double z : {-0.1, 0.1}) {
    mesh.AddBox({{0.06, 0.24, z - 0.06}, {0.18, 0.34, z + 0.06}}, figure.body);
    mesh.AddBox({{0.18, 0.27, z - 0.03}, {0.19, 0.32, z + 0.03}}, kEyes);
  }
  mesh.AddBox({{0.225, 0.13, -0.1}, {0.23, 0.15, 0.1}}, figure.accent);
  for (const double z : {-0.22, 0.22}) {
    const double turn = z > 0 ? swing : -swing;
    Limb(mesh, {-0.14, 0.1, z}, Matrix4::RotationZ(turn))
        .Add({{-0.1, -0.1, -0.05}, {0.14, 0.02, 0.05}}, figure.accent);
    // The front leg turns against the hind one on its side, which puts the diagonal pairs in step.
    Limb(mesh, {0.14, 0.08, z * 0.8}, Matrix4::RotationZ(-turn))
        .Add({{-0.03, -0.08, -0.03}, {0.05, 0.02, 0.03}}, figure.accent);
  }
}

void BuildCrab(scene::Mesh& mesh, const Figure& figure, double swing) {
  mesh.AddBox({{-0.16, 0.1, -0.26}, {0.16, 0.24, 0.26}}, figure.body);
  mesh.AddBox({{-0.14, 0.095, -0.22}, {0.14, 0.12, 0.22}}, figure.belly);
  for (const double z : {-0.07, 0.07}) {
    mesh.AddBox({{0.1, 0.24, z - 0.015}, {0.13, 0.33, z + 0.015}}, figure.accent);
    mesh.AddBox({{0.09, 0.33, z - 0.03}, {0.14, 0.38, z + 0.03}}, kEyes);
  }
  for (const double z : {-0.27, 0.27}) {
    const double side = z > 0 ? 1 : -1;
    for (const double x : {-0.1, 0.0, 0.1}) {
      // All six legs are tilted by 0.5 and take the swing together, mirrored between the sides.
      Limb(mesh, {x, 0.14, z}, Matrix4::RotationX(side * (0.5 + swing)))
          .Add({{-0.02, -0.02, std::min(0.0, side * 0.18)},
                {0.02, 0.02, std::max(0.0, side * 0.18)}},
               figure.accent);
    }
    // The claws keep a fixed turn and ignore the swing. Each further box starts at the x where the
    // one before it ends.
    Limb(mesh, {0.16, 0.18, z * 0.8}, Matrix4::RotationY(side * -0.4))
        .Add({{0, -0.03, -0.03}, {0.14, 0.03, 0.03}}, figure.body)
        .Add({{0.14, -0.06, -0.06}, {0.26, 0.07, 0.06}}, figure.body)
        .Add({{0.26, 0.01, -0.04}, {0.32, 0.05, 0.04}}, figure.accent);
  }
}

}  // namespace

bool PetFigures::Has(std::string_view file) { return Find(file) != nullptr; }

// The views point at string literals, so they outlive the returned list; each is a name that Has
// and Build take.
std::vector<std::string_view> PetFigures::Files() {
  std::vector<std::string_view> files;
  files.reserve(kFigures.size());
  for (const Figure& figure : kFigures) files.push_back(figure.file);
  return files;
}

scene::Mesh PetFigures::Build(std::string_view file, double swing) {
  scene::Mesh mesh;
  const Figure* figure = Find(file);
  // An unknown file gives a mesh without boxes, not an error; Has tells beforehand.
  if (!figure) return mesh;
  switch (figure->shape) {
    case Shape::FourLegs:
      BuildFourLegs(mesh, *figure, swing);
      break;
    case Shape::Round:
      BuildRound(mesh, *figure, swing);
      break;
    case Shape::Bird:
      BuildBird(mesh, *figure, swing);
      break;
    case Shape::Frog:
      BuildFrog(mesh, *figure, swing);
      break;
    case Shape::Crab:
      BuildCrab(mesh, *figure, swing);
      break;
  }
  return mesh;
}

}  // namespace tovimar::host
