/*
 * Names the shared store entries as "<store>/<entry>", the form that Store splits at the slash to
 * choose a map and an entry in it.
 */
#pragma once

#include <string_view>

/// The keys of the education client's store that more than one module uses.
namespace tovimar::lumiko::keys {

// Store.cpp writes the token, userId, mobile, random_name and info entries under their bare names,
// so changing one of these strings here alone would leave readers looking at an entry that sign-in
// does not fill.
inline constexpr std::string_view kUserToken = "user/token";
inline constexpr std::string_view kUserId = "user/userId";
inline constexpr std::string_view kUserMobile = "user/mobile";
inline constexpr std::string_view kUserRandomName = "user/random_name";
inline constexpr std::string_view kUserInfo = "user/info";
inline constexpr std::string_view kUserType = "user/userType";
inline constexpr std::string_view kUserTLevel = "user/tLevel";
inline constexpr std::string_view kUserUdpServerList = "user/udpServerList";
inline constexpr std::string_view kUserAfterLogined = "user/AfterLogined";

inline constexpr std::string_view kPageMainLogin = "page/MainLogin";
inline constexpr std::string_view kPageLoginModal = "page/LoginModal";
inline constexpr std::string_view kPageLoading = "page/Loading";
inline constexpr std::string_view kPageStartLearning = "page/StartLearning";
inline constexpr std::string_view kPageUserConsole = "page/UserConsole";
/// Followed by the box's number.
inline constexpr std::string_view kPageMsgBox = "page/MsgBox";

}  // namespace tovimar::lumiko::keys
