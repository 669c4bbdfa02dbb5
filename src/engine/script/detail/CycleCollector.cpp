#include "engine/script/detail/CycleCollector.h"

#include "engine/script/Collectable.h"
#include "engine/script/Table.h"
#include "engine/script/detail/Machine.h"

namespace tovimar::script::detail {
namespace {

/// Something reference-counted: a Collectable, a Table handle, or the storage of a Value.
struct Node {
  std::size_t owners = 0;
  std::size_t knownOwners = 0;
  Collectable* collectable = nullptr;
  const Reference* reference = nullptr;
  std::vector<Node*> held;
  bool heldFromOutside = false;
  /// Its place in the table of mirrors; 0 when it has none.
  int mirror = 0;
};

class Graph {
 public:
  Graph(Machine& machine, lua_State* state) {
    for (Collectable* object : machine.collectables) {
      nodes_[static_cast<Object*>(object)] = {
          .owners = static_cast<std::size_t>(object->weak_from_this().use_count()),
          .collectable = object};
    }
    for (Collectable* object : machine.collectables) {
      Node& node = *Find(*object);
      object->Trace([&](Value& value) { Link(node, Add(value)); });
    }
    for (const auto& [address, function] : machine.bridge.Functions()) ++Add(function)->knownOwners;
    machine.bridge.ForEachOwned(state, [&](const Object& object) {
      if (Node* node = Find(object)) ++node->knownOwners;
    });
  }

  Node* Find(const Object& object) {
    const auto found = nodes_.find(&object);
    return found == nodes_.end() ? nullptr : &found->second;
  }

  /// The nodes that no other C++ code leads to.
  std::vector<Node*> Suspects() {
    std::vector<Node*> pending;
    for (auto& [address, node] : nodes_) {
      if (node.owners != node.knownOwners || node.owners == 0) pending.push_back(&node);
    }
    while (!pending.empty()) {
      Node* node = pending.back();
      pending.pop_back();
      if (std::exchange(node->heldFromOutside, true)) continue;
      pending.insert(pending.end(), node->held.begin(), node->held.end());
    }
    std::vector<Node*> suspects;
    for (auto& [address, node] : nodes_) {
      if (!node.heldFromOutside) suspects.push_back(&node);
    }
    return suspects;
  }

 private:
  static void Link(Node& from, Node* to) {
    if (!to) return;
    from.held.push_back(to);
    ++to->knownOwners;
  }

  Node* Add(const Value& value) {
    const Value::Storage storage = value.GetStorage();
    if (!storage.address || value.IsString()) return nullptr;
    const auto [entry, isNew] = nodes_.try_emplace(storage.address, Node{.owners = storage.owners});
    Node& node = entry->second;
    if (!isNew) return &node;

    for (const Value& item : value.Items()) Link(node, Add(item));
    for (const auto& [key, item] : value.Fields()) Link(node, Add(item));
    if (const auto object = value.AsObject()) Link(node, Add(object));
    if (const auto* function = ScriptFunction::Of(value)) {
      node.reference = function->reference.get();
      node.owners += static_cast<std::size_t>(function->reference.use_count() - 1);
    }
    return &node;
  }

  /// `object` is one owner more than there really are.
  Node* Add(const std::shared_ptr<Object>& object) {
    if (Node* known = Find(*object)) return known;
    const auto* table = dynamic_cast<const Table*>(object.get());
    if (!table) return nullptr;
    return &(nodes_[object.get()] = {.owners = static_cast<std::size_t>(object.use_count() - 1),
                                     .reference = &table->GetReference()});
  }

  std::unordered_map<const void*, Node> nodes_;
};

/// Pushes a table that has, for each suspect, the script value it holds or a list of the mirrors
/// of what it holds.
void PushMirrors(lua_State* state, const std::vector<Node*>& suspects) {
  lua_createtable(state, static_cast<int>(suspects.size()), 0);
  for (int count = 0; Node * node : suspects) {
    if (node->reference) {
      lua_rawgeti(state, LUA_REGISTRYINDEX, node->reference->Slot());
    } else {
      lua_createtable(state, static_cast<int>(node->held.size()), 0);
    }
    lua_rawseti(state, -2, node->mirror = ++count);
  }
  for (const Node* node : suspects) {
    lua_rawgeti(state, -1, node->mirror);
    for (int count = 0; const Node* held : node->held) {
      if (!held->mirror) continue;
      lua_rawgeti(state, -2, held->mirror);
      lua_rawseti(state, -2, ++count);
    }
    lua_pop(state, 1);
  }
}

/// From here on only scripts keep the suspects' mirrors and script values alive.
void Loosen(lua_State* state, int mirrors, const std::vector<Node*>& suspects) {
  lua_newtable(state);
  lua_pushliteral(state, "v");
  lua_setfield(state, -2, "__mode");
  lua_setmetatable(state, mirrors);
  for (const Node* node : suspects) {
    if (!node->reference) continue;
    lua_pushboolean(state, false);
    lua_rawseti(state, LUA_REGISTRYINDEX, node->reference->Slot());
  }
}

}  // namespace

void CollectGarbage(Machine& machine) {
  const Machine::Stack stack(machine);
  Bridge& bridge = machine.bridge;
  bridge.DropFinalized();

  // A proxy finalised while the graph is being mirrored would leave it inconsistent.
  lua_gc(stack, LUA_GCSTOP, 0);
  Graph graph(machine, stack);
  const std::vector<Node*> suspects = graph.Suspects();
  PushMirrors(stack, suspects);
  const int mirrors = lua_gettop(stack);
  bridge.ForEachOwned(stack, [&](const Object& object) {
    const Node* node = graph.Find(object);
    if (!node || !node->mirror) return;
    lua_rawgeti(stack, mirrors, node->mirror);
    lua_setfenv(stack, -2);
  });
  Loosen(stack, mirrors, suspects);

  // What a dead proxy leads to survives the pass that finalises it.
  lua_gc(stack, LUA_GCCOLLECT, 0);
  lua_gc(stack, LUA_GCCOLLECT, 0);

  std::vector<Collectable*> deadObjects;
  std::vector<const void*> deadAddresses;
  for (const Node* node : suspects) {
    lua_rawgeti(stack, mirrors, node->mirror);
    const bool isDead = lua_isnil(stack, -1);
    if (isDead && node->collectable) deadObjects.push_back(node->collectable);
    if (isDead && node->reference) deadAddresses.push_back(node->reference->Address());
    if (!isDead && node->reference) {
      lua_rawseti(stack, LUA_REGISTRYINDEX, node->reference->Slot());
    } else {
      lua_pop(stack, 1);
    }
  }
  bridge.ForEachOwned(stack, [&](const Object&) {
    lua_pushvalue(stack, LUA_GLOBALSINDEX);
    lua_setfenv(stack, -2);
  });
  lua_gc(stack, LUA_GCRESTART, -1);

  for (const void* address : deadAddresses) bridge.Forget(address);
  Dissolve(deadObjects);
  bridge.DropFinalized();
}

void Dissolve(const std::vector<Collectable*>& objects) {
  // All are held until all are empty, so that a long chain is not destroyed by recursion.
  std::vector<std::shared_ptr<Collectable>> held;
  for (Collectable* object : objects) {
    if (auto owner = object->weak_from_this().lock()) held.push_back(std::move(owner));
  }
  for (const auto& object : held) object->Trace([](Value& value) { value = {}; });
}

}  // namespace tovimar::script::detail
