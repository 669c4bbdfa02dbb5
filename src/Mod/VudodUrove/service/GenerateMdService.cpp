/*
 * Writes, updates and removes the user's Markdown pages in a GitLab or GitHub repository. Each
 * operation reads the setting from the store and picks the matching row of kBackends; without one
 * it returns false and never calls done. Otherwise it starts the requests and returns true. A call
 * of done then tells that the chain of requests has ended, not that it succeeded.
 */
#include "Mod/VudodUrove/service/GenerateMdService.h"

#include "Mod/VudodUrove/helper/WevoraGen.h"
#include "Mod/VudodUrove/service/GitService/GithubService.h"
#include "Mod/VudodUrove/service/GitService/GitlabService.h"
#include "Mod/VudodUrove/store/Store.h"

namespace tovimar::vudod::GenerateMdService {
namespace {

constexpr StoreKey<Record> kUserinfo{"user/userinfo"};

struct Page {
  std::string repository;
  std::string path;
};

// User "ann" and name "index" give the path "ann/tovimar/index.md".
Page PageOf(const Setting& setting, std::string_view name) {
  return {setting.dataSourceInfo.wevoraDataSourceId,
          fmt::format("{}/tovimar/{}.md", setting.userinfo["username"].TextOr(), name)};
}

// Adapts done to callbacks that pass a result, whatever its type, and discards that result.
auto WhateverTheResult(Callback<> done) {
  return [done = std::move(done)](const auto&) { done(); };
}

void WriteToGitlab(const Page& page, const std::string& text, const Callback<>& done) {
  // Looks for the page first, because a file that is present is updated and an absent one
  // uploaded.
  GitlabService::GetContent(page.repository, page.path, "", [=](const auto& present) {
    if (present) {
      GitlabService::Update(page.repository, page.path, text, WhateverTheResult(done));
    } else {
      GitlabService::Upload(page.repository, page.path, text, WhateverTheResult(done));
    }
  });
}

void WriteToGithub(const Page& page, const std::string& text, const Callback<>& done) {
  GithubService::getContent({page.repository}, page.path, [=](const Reply& present) {
    if (present.Ok()) {
      // GitHub accepts a change to an existing file only with the file's current sha, which the
      // lookup has just given.
      GithubService::update({page.repository}, page.path, text, present.data["sha"].TextOr(),
                            WhateverTheResult(done));
    } else {
      GithubService::upload({page.repository}, page.path, text, WhateverTheResult(done));
    }
  });
}

void RemoveFromGitlab(const Page& page, const Callback<>& done) {
  GitlabService::GetProjectIdByName(page.repository, [=](std::optional<Id> projectId) {
    // DeleteFile takes a project id, not a repository name. Without the id nothing is deleted, yet
    // done is still called so that the caller can go on.
    if (!projectId) return done();
    GitlabService::DeleteFile(*projectId, page.path, WhateverTheResult(done));
  });
}

void RemoveFromGithub(const Page& page, const Callback<>& done) {
  GithubService::getContent({page.repository}, page.path, [=](const Reply& present) {
    if (!present.Ok()) return done();
    GithubService::Delete({page.repository}, page.path, present.data["sha"].TextOr(),
                          WhateverTheResult(done));
  });
}

struct Backend {
  std::string_view type;
  void (*write)(const Page&, const std::string& text, const Callback<>&);
  void (*remove)(const Page&, const Callback<>&);
};

constexpr Backend kBackends[] = {{"gitlab", WriteToGitlab, RemoveFromGitlab},
                                 {"github", WriteToGithub, RemoveFromGithub}};

const Backend* BackendOf(const std::optional<Setting>& setting) {
  for (const Backend& backend : kBackends) {
    // With no setting nothing matches, so a result that is not null also means that the setting is
    // present. The callers dereference it on that ground.
    if (setting && backend.type == setting->dataSourceInfo.dataSourceType) return &backend;
  }
  return nullptr;
}

}  // namespace

std::optional<Setting> GetSetting() {
  auto dataSourceInfo = Use<Store>().Get(keys::kDataSourceInfo);
  auto userinfo = Use<Store>().Get(kUserinfo);
  // Both records are needed: one gives the service and repository, the other the user's folder and
  // the values on the pages.
  if (!dataSourceInfo || !userinfo) return std::nullopt;
  return Setting{std::move(*dataSourceInfo), std::move(*userinfo)};
}

bool GenIndexMD(Callback<> done) {
  const auto setting = GetSetting();
  const Backend* backend = BackendOf(setting);
  if (!backend) return false;
  const std::string list =
      WevoraGen::setCommand("WorldList", Record{{"userid", setting->userinfo["_id"]}});
  // Starts from an empty page, so the index holds nothing but the block, and text in an existing
  // index is replaced.
  backend->write(PageOf(*setting, "index"), WevoraGen::SetAutoGenContent("", list), done);
  return true;
}

bool GenWorldMD(const WorldInfo& world, Callback<> done) {
  const auto setting = GetSetting();
  const Backend* backend = BackendOf(setting);
  if (!backend) return false;
  const std::string card =
      WevoraGen::GetTovimarCommand({.preview = world.preview,
                                    .worldName = world.name,
                                    .author = setting->userinfo["username"].TextOr(),
                                    .version = world.revision,
                                    .updateTime = world.modDate,
                                    .size = world.filesTotals,
                                    .download = world.download});
  // Starts from the world's readme, so the text around the block is kept and only the block's
  // content is new.
  backend->write(PageOf(*setting, world.worldsName),
                 WevoraGen::SetAutoGenContent(world.readme, card), done);
  return true;
}

bool DeleteWorldMD(const std::string& name, Callback<> done) {
  const auto setting = GetSetting();
  const Backend* backend = BackendOf(setting);
  if (!backend) return false;
  // Name "abc" leads to "world_abc.md" in the user's folder.
  backend->remove(PageOf(*setting, "world_" + name), done);
  return true;
}

}  // namespace tovimar::vudod::GenerateMdService
