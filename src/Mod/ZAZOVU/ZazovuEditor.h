#pragma once

#include <string>
#include <string_view>

#include "engine/core/Callback.h"
#include "engine/core/Result.h"
#include "engine/core/Subscription.h"
#include "engine/core/Value.h"
#include "engine/fs/Paths.h"

namespace tovimar::zazovu {

/// The CAD editor: the page "zazovu" that "/open zem://zazovu?src=…" shows, on a script of the open
/// world. Saving writes the script, builds it and turns its meshes into blocks, which it saves as
/// the block model beside the script ("house.cad.zem" gives "house.cad.bmax").
namespace ZazovuEditor {

inline constexpr char kPageName[] = "ZazovuEditor";
inline constexpr char kRoute[] = "zazovu";
/// Cells along the model's longest side, unless the person chooses otherwise.
inline constexpr int kDefaultBlockLength = 16;

/// Opens the page on the query's `src` (a full path or one within the world); a `code` in the query
/// replaces the file's text.
void Show(const Record& query);

/// The script that `src` names, which must lie in the open world and have a block model's name.
Result<fs::Path> ScriptPath(std::string_view src);

/// Writes the code, builds it and saves the block model; `done` gets the model's name within the
/// world and its number of blocks, or why not. The script is written even when it does not build.
struct Saved {
  std::string model;
  std::size_t blocks = 0;
};
void SaveFile(std::string_view src, std::string code, int blockLength,
              Callback<const Result<Saved>&> done);

/// Serves the editor's route on the application's web site, for requests from this machine only:
/// GET with `src` (and `code`) opens the page; POST with `src`, `code` and `action=saveFile`
/// saves and answers {ok, message}.
Subscription ServeOnSite();

}  // namespace ZazovuEditor

}  // namespace tovimar::zazovu
