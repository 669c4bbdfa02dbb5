#pragma once

#include <string>

#include "Mod/ModelVoxelizer/services/ModelVoxelizerService.h"
#include "engine/core/Fields.h"
#include "engine/runtime/State.h"

// What the service and its workers say to each other; `type` tells the messages apart.

namespace tovimar::voxelizer {

inline constexpr char kServiceFile[] = "Mod/ModelVoxelizer/services/ModelVoxelizerService";
/// Where a job's input is read, its result built and freed, and a result saved to a file.
inline constexpr std::string_view kJobState = "ModelVoxelizer_Job";

/// Starts a state of the job unless it runs. Its work takes seconds beside the caller's frames, so
/// it yields the processor to the caller's loop whenever that wakes.
Mailbox StartJobState(std::string_view name);

struct ProcessingMessage {
  static constexpr char kType[] = "processing";

  int threadId = 0;
  /// The state that gets the answers.
  std::string workingMainThread;
  /// This worker's share, as WritePolygons gives it.
  std::string polygons;
  /// Of the whole input: `m_Min` and `m_Max`.
  Value aabb;
  int blockLength = 1;

  static void Fields(auto& self, auto&& field) {
    field("thread_id", self.threadId);
    field("working_main_thread", self.workingMainThread);
    field("polygons", self.polygons);
    field("aabb", self.aabb);
    field("block_length", self.blockLength);
  }
};

struct ProgressMessage {
  static constexpr char kType[] = "progress";

  int percent = 0;

  static void Fields(auto& self, auto&& field) { field("percent", self.percent); }
};

struct ProcessedMessage {
  static constexpr char kType[] = "processed";

  int threadId = 0;
  /// The rows, in table notation. Kept as the message's own text, which copies by reference: the
  /// caller only passes it on to the job's state, and a copy of it would hold up the caller's turn.
  Value blocks = "{}";
  std::optional<std::string> error;

  static void Fields(auto& self, auto&& field) {
    field("thread_id", self.threadId);
    field("blocks", self.blocks);
    field("error", self.error);
  }
};

void Send(std::string_view state, std::string_view type, const Value& fields);

template <typename Message>
void Send(std::string_view state, const Message& message) {
  Send(state, Message::kType, ToValue(message));
}

/// What the job's own state reads and shares among the workers.
struct JobInput {
  std::variant<std::string, std::vector<common::Mesh>> buffer;
  bool base64 = false;
  InputFormat inputFormat = InputFormat::Stl;
  int blockLength = 1;
  std::size_t threads = 1;
  /// The state that gets the answers.
  std::string caller;
};

/// In the job's state: reads the input and sends each worker its share; when the input cannot be
/// read, each worker's answer, with the reason, goes to the caller in its place.
void SendShares(const JobInput& input);

/// A worker's whole job: voxelizes its share and answers, also when it cannot.
void Processing(const ProcessingMessage& message);

}  // namespace tovimar::voxelizer
