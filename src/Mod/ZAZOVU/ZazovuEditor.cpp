/*
 * Edits a script of the current world and builds its block model, from a page in the program or
 * through a route on the web server. Both ways check the name with ScriptPath and save with
 * SaveFile. Saving writes the script, runs it, turns the resulting meshes into blocks and stores
 * them beside the script. The outcome comes back through a callback, which may run before SaveFile
 * returns or after the page has closed.
 */
#include "Mod/ZAZOVU/ZazovuEditor.h"

#include <fmt/format.h>

#include "Mod/ModelVoxelizer/services/VoxelizeFile.h"
#include "Mod/ZAZOVU/CadNames.h"
#include "Mod/ZazOvuLibrary/services/CSGService.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Url.h"
#include "engine/fs/Files.h"
#include "engine/net/HttpServer.h"
#include "engine/runtime/State.h"
#include "host/core/GameLogic.h"
#include "host/core/Translation.h"
#include "host/online/WebServer.h"
#include "host/ui/PageManager.h"
#include "host/world/Files.h"
#include "host/world/Game.h"

namespace tovimar::zazovu::ZazovuEditor {
namespace {

constexpr std::string_view kTag = "ZAZOVU";
constexpr int kMaxBlockLength = 256;
constexpr std::size_t kMaxScriptBytes = 1 << 20;

fs::Path WorldFolder() { return fs::Path(host::GameLogic::GetWorldDirectory()); }

std::string ShownName(const fs::Path& path) {
  return host::Files::RelativeToWorldPath(path).value_or(path.filename().string());
}

// A script that runs but yields no nodes counts as a failure too, so SaveFile stops before it
// would write a model from nothing.
Result<std::vector<common::Mesh>> BuildMeshes(const fs::Path& script) {
  cad::BuildOutput built = cad::CSGService::BuildFile(script);
  if (!built.successful) return Error{built.compileError.value_or(L("模型脚本运行失败"))};
  if (built.csgNodeValues.empty()) return Error{L("脚本没有生成任何模型")};
  return cad::CSGService::PlacedMeshes(std::move(built.csgNodeValues));
}

// Accepts 1 to 256 with blanks around it: " 16 " gives 16, while "0", "257" and "abc" give
// nothing. The range is checked before the cast, so a huge number cannot wrap into a valid one.
std::optional<int> BlockLengthOf(std::string_view typed) {
  const auto length = text::ParseInteger(text::Trim(typed));
  if (!length || *length < 1 || *length > kMaxBlockLength) return std::nullopt;
  return static_cast<int>(*length);
}

// Code that is given, even an empty text, takes precedence over the file; only without it is the
// script read from disk. A file that does not exist leaves the text empty and shows the status for
// a new file.
void Fill(const std::shared_ptr<host::Page>& page, const fs::Path& script,
          const std::optional<std::string>& code) {
  std::string text = code.value_or("");
  if (!code && fs::IsFile(script)) {
    auto read = fs::ReadFile(script, kMaxScriptBytes);
    if (!read) page->SetValue("error", read.Message());
    text = std::move(read).ValueOr({});
  }
  page->SetValues({{"src", ShownName(script)},
                   {"code", std::move(text)},
                   {"blockLength", std::to_string(kDefaultBlockLength)},
                   {"status", fs::IsFile(script) ? "" : L("新文件，保存后创建")}});
}

void OnSave(const std::shared_ptr<host::Page>& page, const fs::Path& script) {
  const auto length = BlockLengthOf(page->GetText("blockLength"));
  if (!length) {
    return page->SetValue("error", L("方块数须是 1 到 {} 之间的整数", kMaxBlockLength));
  }
  page->SetValues({{"error", ""}, {"status", L("正在生成模型...")}});
  // The button is disabled before SaveFile, since a failed check calls back at once and enables it
  // again; in the other order it would stay disabled.
  page->SetEnabled("saveFile", false);
  const std::weak_ptr<host::Page> weak = page;
  SaveFile(script.string(), page->GetText("code"), *length, [weak](const Result<Saved>& saved) {
    const auto alive = weak.lock();
    // The notice of success appears even if the page was closed meanwhile, whereas an error is
    // shown only on an open page.
    if (saved) host::GameLogic::AddBBS(L("已保存为 {}", saved->model));
    if (!alive || !alive->IsOpen()) return;
    alive->SetEnabled("saveFile", true);
    if (!saved) return alive->SetValues({{"status", ""}, {"error", saved.Message()}});
    alive->SetValue("status", L("已保存为 {}（{} 个方块）", saved->model, saved->blocks));
  });
}

// The addresses are compared as text, so the IPv4, IPv6 and IPv4-mapped spellings of loopback each
// need their own entry.
bool IsFromThisMachine(const net::IncomingRequest& request) {
  return request.remoteIp == "127.0.0.1" || request.remoteIp == "::1" ||
         request.remoteIp == "::ffff:127.0.0.1";
}

/// A page of another site that the browser shows comes from this machine too, but its browser
/// names that site as the request's origin.
bool IsFromAnotherSite(const net::IncomingRequest& request) {
  const std::string origin = request.Header("Origin");
  // The origin has to match the Host header exactly, so another port or an https origin counts as
  // another site. A request without an Origin header is not held to be from one.
  return !origin.empty() && origin != "http://" + request.Header("Host");
}

void Answer(const net::HttpExchange& exchange, int status, bool ok, const std::string& message) {
  exchange.Respond(net::HttpResponse::Json(status, Record{{"ok", ok}, {"message", message}}));
}

void ServeRequest(const net::HttpExchange& exchange) {
  const net::IncomingRequest& request = exchange.Request();
  if (!IsFromThisMachine(request) || IsFromAnotherSite(request)) {
    return Answer(exchange, 403, false, "only from this machine");
  }
  if (request.method == "GET") {
    const Record query = url::ParseQuery(request.rawQuery);
    // Show reports a bad path only inside the program, so the path is checked here first to let
    // the requester have the error as well.
    if (const auto script = ScriptPath(query["src"].TextOr()); !script) {
      return Answer(exchange, 400, false, script.Message());
    }
    Show(query);
    return Answer(exchange, 200, true, L("已在程序中打开"));
  }
  if (request.method != "POST") return Answer(exchange, 405, false, "GET or POST");
  const Record form = url::ParseQuery(request.body);
  if (form["action"].TextOr() != "saveFile") return Answer(exchange, 400, false, "no such action");
  // Unlike the page, which refuses a bad block length, a request with a missing or invalid one
  // gets the default.
  const int length = BlockLengthOf(form["blockLength"].TextOr()).value_or(kDefaultBlockLength);
  SaveFile(form["src"].TextOr(), form["code"].TextOr(), length,
           [exchange](const Result<Saved>& saved) {
             if (!saved) return Answer(exchange, 400, false, saved.Message());
             Answer(exchange, 200, true, saved->model);
           });
}

}  // namespace

// Gives a normalized path inside the current world, or an error to show. The file need not exist,
// so that a new script can be opened and saved. "house.cad.zem" passes the name check, but
// "house.zem" fails it, as BMaxNameOf finds no "cad." there.
Result<fs::Path> ScriptPath(std::string_view src) {
  const fs::Path world = WorldFolder();
  if (world.empty()) return Error{L("请先进入一个世界")};
  if (src.empty()) return Error{L("没有给出CAD文件")};
  fs::Path path(src);
  if (path.is_relative()) {
    auto confined = fs::Confine(world, src);
    if (!confined) return Error{L("只能打开当前世界中的文件：{}", std::string(src))};
    path = *confined;
  } else if (!host::Files::RelativeToWorldPath(path.lexically_normal())) {
    return Error{L("只能打开当前世界中的文件：{}", std::string(src))};
  }
  path = path.lexically_normal();
  if (!BMaxNameOf(path.filename().string())) {
    return Error{L("CAD文件的名字须以 .cad.zem 结尾：{}", path.filename().string())};
  }
  return path;
}

void Show(const Record& query) {
  const auto script = ScriptPath(query["src"].TextOr());
  if (!script) return host::GameLogic::AddBBS(script.Message(), 4s, host::kNoticeRed);
  host::PageParams params =
      host::PageParams::Centered("Mod/ZAZOVU/ZazovuEditor.html", kPageName, 760, 560);
  params.enableEscKey = true;
  const auto page = Use<host::Game>().ShowWorldPage(std::move(params));
  const Value code = query["code"];
  // A query without "code" makes Fill read the file, while an empty "code" opens the editor with
  // an empty text.
  Fill(page, *script, code.IsNil() ? std::nullopt : std::optional(code.TextOr()));
  page->SetValue("error", "");
  page->Focus("code");
  page->On("saveFile", [page, path = *script] { OnSave(page, path); });
}

void SaveFile(std::string_view src, std::string code, int blockLength,
              Callback<const Result<Saved>&> done) {
  const auto script = ScriptPath(src);
  if (!script) return done(script.GetError());
  // The script is written before it is built, because BuildMeshes reads it from disk. If the build
  // fails, the new text is therefore kept and the existing model is not touched.
  if (const auto written = fs::WriteFile(*script, code); !written) return done(written.GetError());
  auto meshes = BuildMeshes(*script);
  if (!meshes) return done(meshes.GetError());

  // ScriptPath has already accepted this file name through BMaxNameOf, so value() finds one here.
  // The model lands in the script's folder, under the name that ItemCAD::TryCreate looks for.
  const fs::Path model = script->parent_path() / BMaxNameOf(script->filename().string()).value();
  voxelizer::VoxelizeToFile({.buffer = *std::move(meshes),
                             .blockLength = blockLength,
                             .inputFormat = voxelizer::InputFormat::Csg,
                             .outputFormat = voxelizer::OutputFormat::BMax},
                            model, [model, done](const Result<std::size_t>& blocks) {
                              if (!blocks) {
                                log::Warn(kTag, "{}: {}", model.string(), blocks.Message());
                                return done(blocks.GetError());
                              }
                              log::Info(kTag, "saved {} with {} blocks", model.string(), *blocks);
                              done(Saved{ShownName(model), *blocks});
                            });
}

// One handler serves the whole route and tells opening from saving by the request's method.
Subscription ServeOnSite() {
  return Use<host::WebServer>().AddPage(std::string("/") + kRoute, ServeRequest);
}

}  // namespace tovimar::zazovu::ZazovuEditor
