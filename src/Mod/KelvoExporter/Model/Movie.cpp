/*
 * Works out in which order movie blocks play and when the actor performs in each. Chains reads
 * every clip, then links each block to the next by searching from the repeaters beside it.
 * ParseMovieBlocks takes the blocks that nothing leads to as starts, picks the actor there and
 * follows the links, adding up the time.
 */
#include "Mod/KelvoExporter/Model/Movie.h"

#include <algorithm>
#include <map>
#include <set>

#include "Mod/KelvoExporter/Model/BlockDirection.h"

namespace tovimar::kelvo {
namespace {

using scene::kSides;
using scene::Side;

// The pause in milliseconds between two clips: lengths of 30000 and 5000 play from 0 to 30000 and
// from 31000 to 36000.
constexpr double kMovieBlockInterval = 1000;

struct BMaxMovieBlockNode {
  MovieClip clip;
  std::optional<int> signAnimId;
  bool hasLastBlock = false;
  BMaxMovieBlockNode* nextBlock = nullptr;
};

class Chains {
 public:
  Chains(std::span<const common::BlockRow> rows, const NodeGrid& grid) : rows_(rows), grid_(grid) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (rows[row].blockId != host::block_id::kMovieClip) continue;
      blocks_[row].clip = ReadMovieClip(rows[row].blockContent);
    }
    // Linking needs all clips in blocks_ first, since it looks up the target by its row. The links
    // are pointers into the map, whose entries do not move.
    for (auto& [row, block] : blocks_) {
      // The grid has shifted its nodes to start at 0, so a row's position must be shifted alike
      // before any lookup.
      ConnectMovieBlock(block, rows[row].pos - grid.GetModelFrame().origin);
    }
  }

  /// In the order of the rows.
  std::vector<const BMaxMovieBlockNode*> Heads() const {
    std::vector<const BMaxMovieBlockNode*> heads;
    for (const auto& [row, block] : blocks_) {
      if (!block.hasLastBlock) heads.push_back(&block);
    }
    return heads;
  }

 private:
  void ConnectMovieBlock(BMaxMovieBlockNode& block, Cell pos) {
    for (const Side side : kSides) {
      const BMaxNode* node = grid_.GetNode(pos + scene::StepTo(side));
      if (!node) continue;
      const common::BlockRow& row = rows_[node->row];
      if (node->templateId == host::block_id::kSign) {
        block.signAnimId = GetSignAnimId(row.blockContent);
      } else if (node->templateId == host::block_id::kRepeater &&
                 BlockDirection::GetBlockSide(row.blockData.value_or(0)) == side) {
        ConnectNode(block, node->pos, side);
      }
    }
  }

  /// Walks from a repeater along the wires, depth first and each wire once.
  void ConnectNode(BMaxMovieBlockNode& source, Cell repeater, Side facing) {
    struct Visit {
      Cell pos;
      Side heading;
      std::size_t nextSide = 0;
    };
    // Remembering the wires makes the search end where they form a loop.
    std::set<Cell> wires;
    std::vector<Visit> path{{repeater, facing}};
    while (!path.empty()) {
      // This reference is no longer valid once path grows or shrinks, so it must not be used after
      // push_back or pop_back.
      Visit& visit = path.back();
      if (visit.nextSide == kSides.size()) {
        path.pop_back();
        continue;
      }
      const Side side = kSides[visit.nextSide++];
      if (!BlockDirection::IsGroundSide(side) || side == BlockDirection::GetOpSide(visit.heading)) {
        continue;
      }
      const BMaxNode* node = grid_.GetNode(visit.pos + scene::StepTo(side));
      if (!node) continue;
      if (node->templateId == host::block_id::kWire && wires.insert(node->pos).second) {
        path.push_back({node->pos, side});
      } else if (node->templateId == host::block_id::kMovieClip) {
        Link(source, blocks_.at(node->row));
        // Only this cell is finished. The search goes on from the cells before it, and a clip
        // found later replaces the link.
        path.pop_back();
      }
    }
  }

  static void Link(BMaxMovieBlockNode& source, BMaxMovieBlockNode& next) {
    // A block wired back to itself must not count as its own predecessor, or it would no longer be
    // a head.
    if (&next == &source) return;
    source.nextBlock = &next;
    next.hasLastBlock = true;
  }

  std::span<const common::BlockRow> rows_;
  const NodeGrid& grid_;
  std::map<std::size_t, BMaxMovieBlockNode> blocks_;
};

}  // namespace

std::vector<Performance> ParseMovieBlocks(std::span<const common::BlockRow> rows,
                                          const NodeGrid& grid) {
  std::vector<Performance> performances;
  double start = 0;
  // A clip takes its time also when the actor is not in it.
  const auto play = [&](const BMaxMovieBlockNode& block, const std::string& assetFile) {
    const double end = start + block.clip.movieLength;
    const auto actor = std::ranges::find(block.clip.actors, assetFile, &Actor::assetFile);
    if (actor != block.clip.actors.end()) {
      performances.push_back({*actor, start, end, block.signAnimId});
    }
    start = end + kMovieBlockInterval;
  };

  // Of several chains only the last is kept.
  const Chains chains(rows, grid);
  const BMaxMovieBlockNode* next = nullptr;
  std::string assetFile;
  for (const BMaxMovieBlockNode* head : chains.Heads()) {
    if (head->clip.actors.empty()) return performances;
    performances.clear();
    assetFile = head->clip.actors.front().assetFile;
    play(*head, assetFile);
    next = head->nextBlock;
  }
  std::set<const BMaxMovieBlockNode*> played;
  // The set ends a ring: with A to B, B to C and C to B, each is played once. A ring that no head
  // leads into is not played.
  for (; next && played.insert(next).second; next = next->nextBlock) play(*next, assetFile);
  return performances;
}

}  // namespace tovimar::kelvo
