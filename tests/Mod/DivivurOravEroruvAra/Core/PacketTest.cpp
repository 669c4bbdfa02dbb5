/*
 * Turns JSON messages into packets and back and hands packets to handlers, to fix what is kept,
 * dropped, filled in or passed on. PacketTypes finds the class for an id; its Read gives null
 * where there is none, and Write makes the message again. ProcessPacket then picks the method of a
 * NetHandler, and the recording handlers below show which one was reached and under whose stamp.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/NetHandler.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketBlock.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketMultiple.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerEntityInfoList.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketPlayerLogin.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketTypes.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketWorldServer.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Sender.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/WrittenPacket.h"
#include "engine/data/Json.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::ruz {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// For valid texts only, as the result of decoding is used unchecked.
Value Json(std::string_view text) { return *json::Decode(text); }

class PacketTest : public test::RuntimeTest {
 protected:
  // Needs a message with a known id, because Read gives null for others and the result is used
  // directly.
  Value Relay(const Value& msg) { return types_.Write(*types_.Read(msg)); }

  PacketTypes& types_ = Use<PacketTypes>();
};

TEST_F(PacketTest, ARelayKeepsEveryFieldWhateverItsNameOrType) {
  // The texts mix fields of an unexpected type, such as a number as username, with unknown fields
  // such as "extra" and with zero, false and empty values. Each must come back as it was, and
  // nothing may be added: a bare 107 stays bare.
  for (const char* text :
       {R"({"id":100,"username":"a","worldId":7,"options":{"areaSize":"wide"},"extra":[1]})",
        R"({"id":100,"username":5,"options":3,"entityId":"x"})",
        R"({"id":101,"entityId":0,"reason":"r"})",
        R"({"id":102,"x":1.5,"bx":"7","tick":0,"motionAnimId":4,"data":[[1,"skin"],[2]]})",
        R"({"id":103,"playerEntityInfoList":[{"id":102,"x":1},{"id":102,"data":[]}]})",
        R"({"id":104,"blockIndex":230399999999,"blockId":0})",
        R"({"id":104,"blockIndex":1,"blockEntityPacketData":{"id":130,"x":1,"data":"hi"}})",
        R"({"id":106,"worldId":"7","port":9000})", R"({"id":107})",
        R"({"id":108,"state":"offline","role":4,"userinfo":{}})",
        R"({"id":109,"packets":[{"id":129,"text":"t","to":1},{"id":109,"packets":[]}]})",
        R"({"id":110,"action":"mine","data":false})",
        R"({"id":111,"roomLimitTime":{},"creatUserId":3})",
        R"({"id":112,"roomState":3,"timeLimit":0})"}) {
    EXPECT_EQ(Relay(Json(text)), Json(text));
  }
}

TEST_F(PacketTest, WhatHasNoKnownIdIsLeftOutAndTheRestIsKept) {
  // 4294967396 is 2^32 + 100, which would pass for 100 if it were cut to 32 bits. The text "100"
  // is no id either, and neither a record without an id nor a plain number gives a packet.
  for (const char* text : {R"({"id":105})", R"({"id":"100"})", R"({"id":4294967396})", "{}", "7"}) {
    EXPECT_EQ(types_.Read(Json(text)), nullptr) << text;
  }
  // An unknown packet inside another costs only its own place: the block keeps its blockId and
  // loses the nested field.
  EXPECT_EQ(Relay(Json(R"({"id":104,"blockId":2,"blockEntityPacketData":{"id":9}})")),
            Json(R"({"id":104,"blockId":2})"));
  EXPECT_EQ(Relay(Json(R"({"id":109,"packets":[7,{"id":9},{"id":107}]})")),
            Json(R"({"id":109,"packets":[{"id":107}]})"));
  // Entries of this list are read as entity infos whatever id they carry, so 101 is written back
  // as 102.
  EXPECT_EQ(Relay(Json(R"({"id":103,"playerEntityInfoList":[{"id":101,"x":1}]})")),
            Json(R"({"id":103,"playerEntityInfoList":[{"id":102,"x":1}]})"));
}

TEST_F(PacketTest, APacketThatIsMadeGetsItsDefaults) {
  // An empty name counts as none and becomes "1". In the next line a worldId alone does not supply
  // a name either.
  EXPECT_EQ(PacketPlayerLogin({.worldName = ""}).worldName, "1");
  EXPECT_EQ(PacketWorldServer({.worldId = 7}).worldName, "1");
  EXPECT_EQ(PacketWorldServer({.worldName = "b"}).worldName, "b");
  EXPECT_EQ(PacketPlayerEntityInfoList().WritePacket(),
            Json(R"({"id":103,"action":"SyncPlayerPosition","playerEntityInfoList":[]})"));
  const auto sign =
      std::make_shared<host::PacketUpdateEntitySign>(host::BlockEntityContent{.x = 1});
  // Fields that were never set are not written, so blockId and the like are absent and not zero.
  EXPECT_EQ(PacketBlock({.blockEntityPacket = sign}).WritePacket(),
            Json(R"({"id":104,"blockEntityPacketData":{"id":130,"x":1}})"));
}

TEST_F(PacketTest, AnEntityInfoTakesPlainFieldsAndEachChangeOnce) {
  host::DataWatcher watcher;
  watcher.SetField(1, "skin");
  const Record info =
      Json(R"({"x":1,"mood":"good","bag":{},"playerInfo":{"state":"online"}})").Fields();
  const auto first = PacketPlayerEntityInfo::Init(info, &watcher);
  // The empty table "bag" is left out, while playerInfo is kept although it is a record too.
  EXPECT_EQ(Value(first.GetFields()),
            Json(R"({"x":1,"mood":"good","playerInfo":{"state":"online"}})"));
  EXPECT_EQ(first.WritePacket()["data"], Json(R"([[1,"skin"]])"));
  // The first Init has already taken the watcher's change, so a second finds nothing new. Passing
  // true asks for all fields again, changed or not.
  EXPECT_TRUE(PacketPlayerEntityInfo::Init(info, &watcher).GetMetadata()->empty());
  EXPECT_EQ(PacketPlayerEntityInfo::Init(info, &watcher, true).GetMetadata()->size(), 1u);
}

struct Listener : NetHandler {
  bool takesAll = false;
  std::vector<std::string> calls;

  // The answer tells the dispatch whether this handler has dealt with the packet. On false nothing
  // is noted here, and the packet goes on to the finer methods.
  bool Take(std::string call) {
    if (takesAll) calls.push_back(std::move(call));
    return takesAll;
  }
  bool HandleMultiple(PacketMultiple&) override { return Take("multiple"); }
  bool HandleData(const Value& data) override { return Take("data " + data.TextOr()); }
  void HandleGeneral(PacketGeneral& packet) override { calls.push_back(*packet.action); }
  void HandleBlock(PacketBlock& packet) override {
    calls.push_back(std::to_string(*packet.blockId));
  }
  void HandleChat(host::PacketChat& packet) override { calls.push_back(*packet.text); }
};

TEST_F(PacketTest, DispatchDependsOnWhatTheHandlerTakesOn) {
  // A batch within a batch, with an unknown id in the middle and a 107 for which Listener has no
  // method of its own.
  const Value batch = Json(R"({"id":109,"packets":[
      {"id":109,"packets":[{"id":104,"blockId":1},{"id":105},{"id":104,"blockId":2}]},
      {"id":129,"text":"hello"},{"id":107}]})");
  for (const bool takesAll : {false, true}) {
    Listener listener;
    listener.takesAll = takesAll;
    types_.Read(batch)->ProcessPacket(listener);
    PacketGeneral::GetDataPacket(5).ProcessPacket(listener);
    PacketGeneral::GetReloginPacket().ProcessPacket(listener);
    if (takesAll) {
      // Taken as a whole, the batch is one call and its entries are not visited; the data reaches
      // HandleData with its content.
      EXPECT_THAT(listener.calls, ElementsAre("multiple", "data 5", "RELOGIN"));
    } else {
      // Refused, the batch is unpacked in order through both levels, without the unknown 105, and
      // the data packet arrives as a general one with the action DATA. RELOGIN is a general packet
      // in both cases.
      EXPECT_THAT(listener.calls, ElementsAre("1", "2", "hello", "DATA", "RELOGIN"));
    }
  }
}

/// Says, for each block and chat that it gets, whom the stamp in force names.
struct SenderWitness : NetHandler {
  std::vector<std::string> seen;

  // Tells apart no stamp in force ("local"), a stamp without a user ("nobody") and a named user.
  void Note(std::string_view what) {
    const Sender* sender = SenderScope::Current();
    seen.push_back(fmt::format("{} {}", what,
                               !sender          ? "local"
                               : sender->userId ? *sender->userId
                                                : "nobody"));
  }
  void HandleBlock(PacketBlock& packet) override { Note(std::to_string(*packet.blockId)); }
  void HandleChat(host::PacketChat& packet) override { Note(*packet.text); }
};

// Only the server's own stamps count: that of a message, and those of the entries of its batch of
// relays. Anything deeper came from a client, whatever it says.
TEST_F(PacketTest, TheSenderIsTheStampOfTheMessageOrOfAnEntryOfTheServersBatch) {
  const auto receive = [this](SenderWitness& witness, const char* text) {
    const Value msg = Json(text);
    // Must live until ProcessPacket returns, since the witness asks for the current sender during
    // the dispatch.
    const auto scope = SenderScope::ForMessage(msg);
    types_.Read(msg)->ProcessPacket(witness);
  };
  SenderWitness witness;
  // The outer batch has neither an action nor a stamp of its own, so the stamps of its entries
  // count. Block 5 belongs to user 2, whose entry brought it, and not to user 1, whom the block
  // itself names; "c" has no stamp and so gets "nobody".
  receive(witness, R"({"id":109,"packets":[
      {"id":129,"text":"a","from":{"userId":"1","issuer":"lumiko"}},
      {"id":109,"action":"SyncBlock","from":{"userId":"2","issuer":"lumiko"},
       "packets":[{"id":104,"blockId":5,"from":{"userId":"1","issuer":"lumiko"}}]},
      {"id":109,"from":{"userId":"3","issuer":"lumiko"},
       "packets":[{"id":129,"text":"b","from":{"userId":"1","issuer":"lumiko"}}]},
      {"id":129,"text":"c"}]})");
  receive(witness, R"({"id":129,"text":"d","from":{"userId":"4","issuer":"lumiko"}})");
  // This batch is stamped itself, so it is one user's message: block 6 goes to user 5 and the
  // inner stamp is ignored.
  receive(witness, R"({"id":109,"action":"SyncBlock","from":{"userId":"5","issuer":"lumiko"},
      "packets":[{"id":104,"blockId":6,"from":{"userId":"1","issuer":"lumiko"}}]})");
  // A client's batch without action, relayed on its own.
  receive(witness, R"({"id":109,"from":{"userId":"7","issuer":"lumiko"},
      "packets":[{"id":104,"blockId":8,"from":{"userId":"1","issuer":"lumiko"}}]})");
  EXPECT_THAT(witness.seen, ElementsAre("a 1", "5 2", "b 3", "c nobody", "d 4", "6 5", "8 7"));
  // Each scope has put back what was there before, so no sender lingers after the last message.
  EXPECT_EQ(SenderScope::Current(), nullptr);
}

TEST_F(PacketTest, TheFirstRegistrationStays) {
  // Three refusals: an id without a class, an id that is already taken, and a class that already
  // has an id. Each leaves a line in the log.
  types_.AddIdClassMapping(200, {});
  types_.AddIdClassMapping(110, host::PacketClass::Of<host::PacketChat>());
  types_.AddIdClassMapping(201, host::PacketClass::Of<PacketGeneral>());
  EXPECT_THAT(log_.Text(),
              AllOf(HasSubstr("unknown class for packet id:200"),
                    HasSubstr("Duplicate packet id:110"), HasSubstr("Duplicate packet class:")));
  // The table is unchanged both ways: the classes keep 110 and 129, and the refused 201 makes no
  // packet.
  EXPECT_EQ(PacketGeneral().GetPacketId(), 110);
  EXPECT_EQ(types_.GetPacketId(typeid(host::PacketChat)), 129);
  EXPECT_EQ(types_.GetNewPacket(201), nullptr);
}

TEST_F(PacketTest, TheReceiversOfABroadcastShareItsBytes) {
  // The packet is turned into its written form once, and the copies in the two lists below share
  // that form.
  const WrittenPacket packet = PacketGeneral("a");
  const std::vector one{packet};
  const std::vector other{packet};
  // Compares addresses, not contents: both receivers must get the very same bytes, so a broadcast
  // of one packet is encoded once however many lists it is in.
  EXPECT_EQ(&WrittenPacket::Batch(one).GetEncoded(), &WrittenPacket::Batch(other).GetEncoded());
  // Two packets have to be wrapped into a 109, which lists them in the order given.
  EXPECT_EQ(
      WrittenPacket::Batch(std::vector<WrittenPacket>{packet, PacketGeneral("b")}).GetMessage(),
      Json(R"({"id":109,"packets":[{"id":110,"action":"a"},{"id":110,"action":"b"}]})"));
}

}  // namespace
}  // namespace tovimar::ruz
