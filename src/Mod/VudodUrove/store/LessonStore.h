#pragma once

#include "Mod/VudodUrove/store/TypedStore.h"

namespace tovimar::vudod {

/// The "lesson" entries. The lesson is the host's, which alone knows its shape.
class LessonStore : public TypedStore {
 public:
  LessonStore() {
    PublishAction("SetCurLesson", [this](Args arguments) { SetCurLesson(arguments[0]); });
    PublishGetter("GetCurLesson", [this] { return GetCurLesson(); });
  }

  void SetCurLesson(Value lesson) { Set("curLesson", std::move(lesson)); }
  Value GetCurLesson() const { return Get("curLesson"); }
};

}  // namespace tovimar::vudod
