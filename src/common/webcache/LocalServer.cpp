#include "common/webcache/LocalServer.h"

#include "engine/core/Log.h"
#include "engine/data/Url.h"

namespace tovimar::common {
namespace {

std::string OriginOf(std::string_view address) {
  const auto parts = url::Parse(address);
  if (!parts) return std::string(address);
  return fmt::format("{}://{}:{}", parts->scheme, parts->host, parts->port);
}

}  // namespace

LocalServer::LocalServer(ServerType type, std::string dbName)
    : dbName_(std::move(dbName)), identity_{.type = type} {}

bool LocalServer::CanServeLocally(std::string_view url) {
  const auto database = WebCacheDB::Get();
  return database && database->CanService(url);
}

WebCacheDB* LocalServer::GetDB() {
  if (!webDb_) webDb_ = WebCacheDB::Get(dbName_);
  return webDb_.get();
}

std::optional<ServerRecord> LocalServer::GetServer() {
  return IsOpen() ? webDb_->FindServer(serverId_) : std::nullopt;
}

std::optional<ServerRecord> LocalServer::FindServer(const ServerIdentity& identity) {
  if (!GetDB()) return std::nullopt;
  ServerIdentity stored = identity;
  stored.securityOrigin = OriginOf(identity.securityOrigin);
  return webDb_->FindServer(stored);
}

std::optional<RowId> LocalServer::ExistsInDB(const ServerIdentity& identity) {
  const auto server = FindServer(identity);
  return server ? std::optional(server->id) : std::nullopt;
}

bool LocalServer::StillExistsInDB() {
  if (!IsOpen()) return false;
  storeMightExist_ = storeMightExist_ && GetServer();
  return storeMightExist_;
}

bool LocalServer::Remove() { return IsOpen() && Succeeded(webDb_->DeleteServer(serverId_)); }

std::optional<bool> LocalServer::IsEnabled() {
  const auto server = GetServer();
  return server ? std::optional(server->enabled) : std::nullopt;
}

bool LocalServer::SetEnabled(bool enabled) {
  return IsOpen() && Succeeded(webDb_->SetServerEnabled(serverId_, enabled));
}

std::optional<VersionRecord> LocalServer::GetVersion(ReadyState state) {
  return IsOpen() ? webDb_->FindVersion(serverId_, state) : std::nullopt;
}

std::optional<VersionRecord> LocalServer::GetVersion(std::string_view versionText) {
  return IsOpen() ? webDb_->FindVersion(serverId_, versionText) : std::nullopt;
}

std::optional<std::string> LocalServer::GetDataDir() {
  if (!IsOpen()) return std::nullopt;
  // Made on every call, since emptying the store takes the folder away.
  const auto folder = webDb_->CreateDataDir(serverId_);
  return folder ? std::optional(*folder) : std::nullopt;
}

bool LocalServer::CreateOrOpen(std::string_view securityOrigin, std::string name,
                               std::string requiredCookie) {
  if (!CanBeOpened("warning: trying CreateOrOpen an initialized localserver instance."))
    return false;
  identity_ = {OriginOf(securityOrigin), std::move(name), std::move(requiredCookie),
               identity_.type};
  return Succeeded(webDb_->Transaction([this]() -> Result<> {
    const auto server = webDb_->FindServer(identity_);
    serverId_ = server ? server->id : webDb_->InsertServer(identity_).ValueOr(0);
    if (serverId_ == 0) return Fail("error: failed inserting server info to database.");
    return {};
  }));
}

bool LocalServer::Open(RowId serverId) {
  const auto server = CanBeOpened("warning: trying opening an initialized localserver instance.")
                          ? webDb_->FindServer(serverId)
                          : std::nullopt;
  if (!server) return false;
  if (server->identity.type != identity_.type) {
    return Succeeded(
        Fail("warning: failed opening local server. Server type declared is different from the one "
             "in the database."));
  }
  serverId_ = serverId;
  identity_ = server->identity;
  return true;
}

bool LocalServer::Clone(const LocalServer& other) {
  return other.IsOpen() && other.dbName_ == dbName_ && Open(other.serverId_);
}

bool LocalServer::Succeeded(const Result<>& result) {
  if (!result) log::Warn(kLogTag, "{}", result.Message());
  return static_cast<bool>(result);
}

bool LocalServer::CanBeOpened(std::string_view warning) {
  if (IsOpen()) return Succeeded(Fail("{}", warning));
  return GetDB() != nullptr;
}

}  // namespace tovimar::common
