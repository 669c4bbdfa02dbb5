/*
 * These tests check how the client keeps blocks in step with a server played by the test. Send
 * delivers a block as if from the server, while SetBlock makes a local change that goes out as the
 * frames run. Take(109) then reads the batches of changed blocks, and Take(110) the general
 * requests. Both empty the inbox, so each call sees only what came since the last one.
 */
#include "host/blocks/BlockEngine.h"
#include "host/blocks/BlockTypes.h"
#include "host/core/Filters.h"
#include "tests/Mod/DivivurOravEroruvAra/Core/Client/ClientTest.h"

namespace tovimar::test {
namespace {

using namespace host::block_id;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr host::BlockPos kPos{19203, 9, 19200};

host::BlockEngine& Blocks() { return Use<host::BlockEngine>(); }

// The same record serves as a packet of its own and as an entry in a blockList.
Record BlockAt(host::BlockPos pos, int id) {
  return {{"id", 104}, {"blockIndex", host::GetSparseIndex(pos)}, {"blockId", id}};
}

TEST_F(ClientTest, ManyChangesTakeSeveralPassesAndReceivedOnesAreNotSentBack) {
  Join();
  Send(BlockAt(kPos, kStone));
  EXPECT_EQ(Blocks().GetBlockId(kPos), kStone);
  // The 5000 positions are all different, 100 along x by 50 along z. They leave as 4096 and 904;
  // had the received stone been sent back, the sum would be 5001.
  for (int i = 0; i < 5000; ++i) Blocks().SetBlock({19300 + i % 100, 9, 19300 + i / 100}, {kDirt});
  RunFrames(30);
  std::vector<std::size_t> sizes;
  for (const Value& batch : Take(109)) sizes.push_back(batch["packets"].Items().size());
  EXPECT_THAT(sizes, ElementsAre(4096, 904));
}

TEST_F(ClientTest, AMechanismsStateTravelsOnlyWhenForced) {
  Join();
  Send(BlockAt(kPos, kWire));
  // Only the state changes here, not the id, so nothing is sent until the position is forced. The
  // command below names the coordinates of kPos.
  Blocks().SetBlock(kPos, {kWire, 1});
  RunFrames(10);
  EXPECT_THAT(Take(109), IsEmpty());

  host::GameLogic::RunCommand("/ruz setSyncForceBlock 19203 9 19200 on");
  Blocks().SetBlock(kPos, {kWire, 2});
  RunFrames(10);
  const Value batch = Take(109).at(0);
  EXPECT_EQ(batch["action"], "ForceSyncBlock");
  EXPECT_EQ(batch["packets"].At(0)["blockData"], 2);
  EXPECT_EQ(batch["packets"].At(0)["blockFlag"], 3);
}

TEST_F(ClientTest, AnotherStateOfTheSameBlockIsSentAgain) {
  static constexpr int kOpen = 3000;
  static constexpr int kShut = 3001;
  // The two ids name each other as toggle_blockid, which makes them two states of one block.
  const Subscription types = Use<host::Filters>().AddFilter("block_types", [](Args arguments) {
    auto& blocks =
        xml::SelectFirst(arguments[0].AsObject<host::XmlDocument>()->root, "/blocks")->children;
    blocks.push_back({.name = "block", .attr = {{"id", kOpen}, {"toggle_blockid", kShut}}});
    blocks.push_back({.name = "block", .attr = {{"id", kShut}, {"toggle_blockid", kOpen}}});
    return arguments[0];
  });
  ASSERT_TRUE(Use<host::BlockTypes>().Get(kOpen));
  Join();
  Blocks().SetBlock(kPos, {kOpen});
  RunFrames(10);
  // Empties the inbox, so that the packet read below is the one for the shut state.
  Take(109);
  Blocks().SetBlock(kPos, {kShut, 4});
  RunFrames(10);
  // The position goes out again in full; the id itself only travels for another block.
  const Value sent = Take(109).at(0)["packets"].At(0);
  EXPECT_EQ(sent["blockIndex"], host::GetSparseIndex(kPos));
  EXPECT_EQ(sent["blockId"], kOpen);
}

TEST_F(ClientTest, WithoutBlockSynchronisationOnlyForcedBlocksAreTaken) {
  // The empty text replaces the default -isSyncBlock of Join.
  Join("");
  Send(BlockAt(kPos, kStone));
  EXPECT_EQ(Blocks().GetBlockId(kPos), 0);
  host::GameLogic::RunCommand("/ruz setSyncForceBlock 19203 9 19200 on");
  Send(BlockAt(kPos, kStone));
  EXPECT_EQ(Blocks().GetBlockId(kPos), kStone);
}

TEST_F(ClientTest, AJoinerAsksInBatchesAndDoesNotFinishWithBlocksMissing) {
  Join();
  List indices;
  for (int i = 0; i < 10'000; ++i) indices.push_back(i);
  Send(General("SyncBlock",
               Record{{"state", "SyncBlock_ResponseBlockIndexList"}, {"blockIndexList", indices}}));
  const List requests = Take(110);
  ASSERT_THAT(requests, SizeIs(3));
  // The first two requests carry the other 8192 indices, 4096 each.
  EXPECT_THAT(requests[2]["data"]["blockIndexList"].Items(), SizeIs(1808));

  // Every request gets a response, but with one block each, far short of the 10,000 asked for. The
  // block is placed, yet the client must not report itself finished.
  for (int i = 0; i < 3; ++i) {
    Send(General("SyncBlock", Record{{"state", "SyncBlock_ResponseSyncBlock"},
                                     {"blockList", List{BlockAt(kPos, kStone)}}}));
  }
  EXPECT_EQ(Blocks().GetBlockId(kPos), kStone);
  EXPECT_THAT(Take(110), IsEmpty());
}

}  // namespace
}  // namespace tovimar::test
