/*
 * Edits run through Modify, which marks the changed parts and then either notifies at once or,
 * while notifications are suspended, queues the transform. The matrix is composed only on request.
 * The suspension count and the queue sit in one Suspension shared by all transforms of a state,
 * and the resume that ends the outermost suspension works the queue off.
 */
#include "Mod/ZazOvuLibrary/core/Transform.h"

#include <algorithm>

#include "engine/core/ScopeExit.h"
#include "engine/runtime/State.h"

namespace tovimar::cad {
namespace {

constexpr unsigned kDirtyMatrix =
    Transform::kDirtyTranslation | Transform::kDirtyScale | Transform::kDirtyRotation;

struct Suspension {
  int count = 0;
  /// Null in the place of one that was destroyed meanwhile.
  std::vector<Transform*> transformsChanged;
};

}  // namespace

Transform::~Transform() {
  // The flag is set exactly while a transform is queued, so others skip the search. Nulling the
  // entry rather than erasing it keeps the indices of a running resume loop valid.
  if (!IsDirty(kDirtyNotify)) return;
  if (auto* suspension = FindModule<Suspension>()) {
    std::ranges::replace(suspension->transformsChanged, this, nullptr);
  }
}

const Matrix4& Transform::GetMatrix() const {
  // One stale part is enough here, whereas IsDirty would demand all three bits.
  if ((matrixDirtyBits_ & kDirtyMatrix) != 0) {
    matrix_ = Matrix4::Compose(scaling_, rotation_, translation_);
    matrixDirtyBits_ &= ~kDirtyMatrix;
  }
  return matrix_;
}

template <typename Change>
void Transform::Modify(unsigned bits, Change change) {
  if (IsStatic()) return;
  change();
  // Marked before notifying, so a listener that calls GetMatrix gets the new matrix.
  matrixDirtyBits_ |= bits;
  if (IsTransformChangedSuspended()) {
    SuspendTransformChange();
  } else {
    TransformChanged();
  }
}

void Transform::SetScale(const Vec3& scaling) {
  Modify(kDirtyScale, [&] { scaling_ = scaling; });
}

void Transform::SetRotation(const Quaternion& rotation) {
  Modify(kDirtyRotation, [&] { rotation_ = rotation; });
}

void Transform::SetTranslation(const Vec3& translation) {
  Modify(kDirtyTranslation, [&] { translation_ = translation; });
}

void Transform::Set(const Vec3& scaling, const Quaternion& rotation, const Vec3& translation) {
  // A single Modify, so listeners hear of the three parts once.
  Modify(kDirtyMatrix, [&] {
    scaling_ = scaling;
    rotation_ = rotation;
    translation_ = translation;
  });
}

Subscription Transform::AddDefaultEventListener(std::function<void(Transform&)> listener) {
  return changed_.Connect(std::move(listener));
}

void Transform::SuspendTransformChange() {
  if (IsDirty(kDirtyNotify)) return;
  matrixDirtyBits_ |= kDirtyNotify;
  Use<Suspension>().transformsChanged.push_back(this);
}

void Transform::SuspendTransformChanged() { ++Use<Suspension>().count; }

bool Transform::IsTransformChangedSuspended() { return Use<Suspension>().count > 0; }

void Transform::ResumeTransformChanged() {
  Suspension& suspension = Use<Suspension>();
  if (suspension.count != 1) {
    suspension.count = std::max(suspension.count - 1, 0);
    return;
  }

  std::vector<Transform*>& waiting = suspension.transformsChanged;
  // The count stays 1 until this runs, also when a listener throws, so changes made during the
  // loop are queued.
  const ScopeExit finish([&] {
    for (Transform* transform : std::exchange(waiting, {})) {
      if (transform) transform->matrixDirtyBits_ &= ~kDirtyNotify;
    }
    suspension.count = 0;
  });
  // The list grows meanwhile, by descendants that have been notified already.
  // NOLINTNEXTLINE(modernize-loop-convert)
  for (std::size_t i = 0, count = waiting.size(); i < count; ++i) {
    // Indexed afresh each time, since a listener may grow the list or destroy a waiting transform.
    if (waiting[i]) waiting[i]->TransformChanged();
  }
}

}  // namespace tovimar::cad
