#pragma once

#include <array>

#include "local/http/Router.h"

/// Each function adds the routes of the file of its name.
namespace tovimar::local::routes {

void AddSignIn(Router& router);
void AddVerification(Router& router);
void AddUsers(Router& router);
void AddOutsideSignIn(Router& router);
void AddProfiles(Router& router);
void AddSchools(Router& router);
void AddProjects(Router& router);
void AddRepositories(Router& router);
void AddMembers(Router& router);
void AddLocks(Router& router);
void AddRatings(Router& router);
void AddExplorer(Router& router);
void AddStorage(Router& router);
void AddPictures(Router& router);
void AddTelemetry(Router& router);
void AddFestival(Router& router);
void AddPrintSite(Router& router);
void AddWebSite(Router& router);
void AddCourses(Router& router);

inline constexpr std::array kAll = {AddSignIn,   AddVerification, AddUsers,        AddOutsideSignIn,
                                    AddSchools,  AddProjects,     AddRepositories, AddMembers,
                                    AddLocks,    AddRatings,      AddExplorer,     AddStorage,
                                    AddPictures, AddTelemetry,    AddFestival,     AddPrintSite,
                                    AddWebSite,  AddProfiles,     AddCourses};

}  // namespace tovimar::local::routes
