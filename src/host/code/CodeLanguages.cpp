/*
 * Keeps the languages by name and passes error messages through a chain of explainers, with each
 * registration undone by its own subscription.
 */
#include "host/code/CodeLanguages.h"

namespace tovimar::host {

Subscription CodeLanguages::Register(std::string name, Prepare prepare) {
  languages_.insert_or_assign(name, std::move(prepare));
  return Subscription([this, name] { languages_.erase(name); });
}

const CodeLanguages::Prepare* CodeLanguages::Find(std::string_view name) const {
  const auto found = languages_.find(name);
  return found == languages_.end() ? nullptr : &found->second;
}

// Ids only grow, so the ordered map runs explainers in the order they were added, each on the
// previous one's output.
Subscription CodeLanguages::AddExplainer(Explain explain) {
  const int id = ++lastExplainer_;
  explainers_.emplace(id, std::move(explain));
  return Subscription([this, id] { explainers_.erase(id); });
}

std::string CodeLanguages::Explained(std::string message) const {
  for (const auto& [id, explain] : explainers_) message = explain(std::move(message));
  return message;
}

}  // namespace tovimar::host
