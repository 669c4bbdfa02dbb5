/*
 * Starts this process's side of the file sync and turns the public operations into messages for
 * its worker. The constructor picks the server or client handler, registers it and has StartWorker
 * start the state; after that Send delivers each request to the same handler file there.
 */
#include "Mod/DivivurOravEroruvAra/FileSync/FileSync.h"

#include "Mod/DivivurOravEroruvAra/FileSync/NetClientHandler.h"
#include "Mod/DivivurOravEroruvAra/FileSync/NetServerHandler.h"
#include "Mod/DivivurOravEroruvAra/FileSync/Protocol.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Runtime.h"

namespace tovimar::ruz::filesync {
namespace {

fs::Path SyncFolder() {
  const RUZ& ruz = Use<RUZ>();
  // In a development environment server and client get separate subfolders, so that both can run
  // on one machine without sharing a Config.txt.
  if (!ruz.GetGlobals().IsDevEnv) return fs::Resolve("FileSync");
  return fs::Resolve(GetEnvironment().Setting("filesync_test_folder", "FileSyncTest")) /
         (ruz.IsServer ? "Server" : "Client");
}

}  // namespace

void StartWorker(std::string_view file, std::string_view action) {
  fs::Path folder = SyncFolder();
  FileSyncDebug().Format("文件同步目录: {}", folder.string());
  // A failure is only logged; the worker is started and given the path all the same.
  if (const auto made = fs::CreateFolder(folder); !made) Use<RUZ>().WARN({made.Message()});

  Runtime& runtime = Runtime::Current();
  // The state has to be started before the message that tells it the folder is delivered.
  runtime.StartState(kState);
  runtime.Deliver(kState, file, {Record{{"action", action}, {"fileSyncDir", folder.string()}}});
  AddPublicFile(file, kPublicId);
}

FileSync::FileSync() : handlerFile_(Use<RUZ>().IsServer ? kServerFile : kClientFile) {
  if (handlerFile_ == kServerFile) {
    NetServerHandler::Register();
  } else {
    NetClientHandler::Register();
  }
  StartWorker(handlerFile_, kStaticInit);
}

void FileSync::SetIpPort(const std::string& ip, const std::string& port) const {
  Send(SetIpPortMessage(ip, port));
}

void FileSync::GetSyncFileList() const { Send(ActionMessage(kGetSyncFileList)); }

void FileSync::GetSyncFile(const std::string& filepath) const {
  Send(GetSyncFileMessage(filepath));
}

void FileSync::Refresh() const { Send(ActionMessage(kRefresh)); }

void FileSync::Send(Record data) const {
  Runtime::Current().Deliver(kState, handlerFile_, {std::move(data)});
}

}  // namespace tovimar::ruz::filesync
