#pragma once

#include <functional>
#include <string_view>

#include "Mod/ZazOvuLibrary/utils/Types.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace tovimar::cad {

/// Scales, then rotates, then translates. Every change is announced once by TransformChanged.
class Transform : public Object {
 public:
  static constexpr unsigned kDirtyTranslation = 0x01;
  static constexpr unsigned kDirtyScale = 0x02;
  static constexpr unsigned kDirtyRotation = 0x04;
  /// It waits for notifications to be resumed.
  static constexpr unsigned kDirtyNotify = 0x08;

  Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform() override;

  virtual std::string_view GetTypeName() const { return "Transform"; }
  /// A static transform ignores every change.
  virtual bool IsStatic() const { return false; }

  const Vec3& GetScale() const { return scaling_; }
  const Quaternion& GetRotation() const { return rotation_; }
  const Vec3& GetTranslation() const { return translation_; }
  /// Built when it is asked for after a change.
  const Matrix4& GetMatrix() const;
  bool IsDirty(unsigned bits) const { return (matrixDirtyBits_ & bits) == bits; }

  void SetScale(const Vec3& scaling);
  void SetRotation(const Quaternion& rotation);
  void SetTranslation(const Vec3& translation);
  void Set(const Vec3& scaling, const Quaternion& rotation, const Vec3& translation);
  void SetIdentity() { Set(Vec3(1), {}, {}); }

  void Scale(const Vec3& factors) { SetScale(scaling_ * factors); }
  /// Turns further, after the present rotation.
  void Rotate(const Quaternion& turn) { SetRotation(rotation_ * turn); }
  void Translate(const Vec3& offset) { SetTranslation(translation_ + offset); }

  virtual Subscription AddDefaultEventListener(std::function<void(Transform&)> listener);

  // Holds back the notifications of all transforms of the current state. Calls nest; the last
  // resume notifies each changed transform once.
  static void SuspendTransformChanged();
  static void ResumeTransformChanged();
  static bool IsTransformChangedSuspended();

 protected:
  virtual void TransformChanged() { DispatchTransformChanged(); }
  void DispatchTransformChanged() { changed_.Emit(*this); }
  /// Makes it wait for the resume.
  void SuspendTransformChange();

 private:
  template <typename Change>
  void Modify(unsigned bits, Change change);

  Vec3 scaling_{1};
  Quaternion rotation_;
  Vec3 translation_{};
  mutable Matrix4 matrix_;
  mutable unsigned matrixDirtyBits_ = 0;
  Signal<Transform&> changed_;
};

}  // namespace tovimar::cad
