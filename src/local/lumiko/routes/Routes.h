/*
 * Declares one registration function for each group of routes and collects them all in one array,
 * so that a single loop over the array can fill a Router without naming any group.
 */
#pragma once

#include <array>

#include "local/http/Router.h"

/// Each function adds the routes of the file of its name. The API lies under kApi.
namespace tovimar::local::lumiko::routes {

// The functions pass this prefix to Router::Add and write their own paths relative to it, such as
// `/schools/join`.
inline constexpr std::string_view kApi = "/api/game";

void AddConfig(Router& router);
void AddStatistics(Router& router);
void AddDownloads(Router& router);
void AddUsers(Router& router);
void AddWorlds(Router& router);
void AddLearnLogs(Router& router);
void AddObjectStorage(Router& router);
void AddCourses(Router& router);
void AddGame(Router& router);
void AddSocial(Router& router);
void AddHomes(Router& router);
void AddOnline(Router& router);
void AddTasks(Router& router);
void AddMails(Router& router);
void AddAnnouncements(Router& router);
void AddProfile(Router& router);
void AddEldership(Router& router);
void AddClassRooms(Router& router);
void AddContacts(Router& router);
void AddSchools(Router& router);
void AddTogether(Router& router);
void AddTracking(Router& router);
void AddActivities(Router& router);
void AddHomeSocial(Router& router);
void AddCatalogue(Router& router);
void AddRanks(Router& router);
void AddHall(Router& router);
void AddFeedback(Router& router);
void AddTitles(Router& router);
void AddPersonalCentre(Router& router);
void AddSkins(Router& router);
void AddPets(Router& router);
void AddSignIns(Router& router);
void AddInvitations(Router& router);

// The type and length are deduced from the list, so every function must have the signature
// void(Router&). A function that is declared above but not entered here still compiles, and a loop
// over the array then passes it by; a new group therefore needs both lines.
inline constexpr std::array kAll = {
    AddConfig,    AddStatistics,    AddDownloads,  AddUsers,      AddWorlds,
    AddLearnLogs, AddObjectStorage, AddCourses,    AddGame,       AddSocial,
    AddHomes,     AddOnline,        AddTasks,      AddMails,      AddAnnouncements,
    AddProfile,   AddEldership,     AddClassRooms, AddContacts,   AddSchools,
    AddTogether,  AddTracking,      AddActivities, AddHomeSocial, AddCatalogue,
    AddRanks,     AddHall,          AddFeedback,   AddTitles,     AddPersonalCentre,
    AddSkins,     AddPets,          AddSignIns,    AddInvitations};

}  // namespace tovimar::local::lumiko::routes
