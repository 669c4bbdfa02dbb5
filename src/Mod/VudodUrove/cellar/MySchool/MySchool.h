#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Callback.h"
#include "host/ui/Page.h"

/// The user's schools and institutes, and finding, joining or recording a school.
namespace tovimar::vudod::MySchool {

inline constexpr char kPageName[] = "Mod.VudodUrove.MySchool";
inline constexpr char kJoinPageName[] = "Mod.VudodUrove.JoinSchool";
inline constexpr char kJoinAfterRegisterPageName[] = "Mod.VudodUrove.JoinSchoolAfterRegister";
inline constexpr char kRecordPageName[] = "Mod.VudodUrove.RecordSchool";

/// `callback` runs when the user closes the list.
std::shared_ptr<host::Page> Show(Callback<> callback = {});

// These callbacks run once a school has been joined or recorded.
void ShowJoinSchool(Callback<> joinSchoolCallback = {});
void ShowJoinSchoolAfterRegister(Callback<> joinSchoolCallback = {});
void ShowRecordSchool(Callback<> recorded = {});

/// Opens the organisation's web page for the user's role there, if they have one.
void OpenTeachingPlanCenter(std::string_view orgUrl);

}  // namespace tovimar::vudod::MySchool
