#pragma once

#include <functional>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "host/core/Filters.h"
#include "host/online/GlobalStore.h"

namespace tovimar::host {

/// The signed-in user's profile, and their items, which are kept in this machine's local data.
class WeVoraItemManager {
 public:
  struct Item {
    int gsId = 0;
    /// 0 for an item without a template.
    int bagNo = 0;
    int copies = 0;
  };

  /// From now on the profile is loaded at each sign-in.
  void StaticInit();
  /// "loaded_all" is applied whenever the profile has been loaded.
  Filters& GetFilter() { return filters_; }
  /// `done` is called whatever the answer.
  void LoadProfile(std::function<void()> done = {});
  /// Nil until it is loaded, and again once that user has signed out.
  Value GetProfile() const;
  /// Does nothing unless the profile is that user's.
  void SetProfileExtra(const Value& userId, Value extra);

  /// In the order in which they were first granted.
  std::vector<Item> GetItems() const;
  int GetCopies(int gsid) const;
  bool HasGSItem(int gsid) const { return GetCopies(gsid) > 0; }
  /// Null when there is none.
  static const ItemTemplate* GetItemTemplate(int gsid);
  /// Runs an exchange rule. False for an unknown rule, and when nobody is signed in.
  bool DoExtendedCost(int ruleId);

  /// The school in the user's profile.
  Value school;

 private:
  Filters filters_;
  Value profile_;
  bool initialised_ = false;
  Lifetime lifetime_;
};

}  // namespace tovimar::host
