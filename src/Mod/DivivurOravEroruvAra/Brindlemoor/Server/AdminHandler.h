#pragma once

#include <span>
#include <string_view>

#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"

namespace tovimar::ruz::brindlemoor {

/// A connection whose messages are no packets but plain records that each name a query. Only peers
/// for which Config::IsAdministrator holds are answered; an unknown name never is.
class AdminHandler : public HandlingConnection {
 protected:
  struct Query {
    std::string_view name;
    Value (*run)(const Value& msg);
  };

  /// `nameField` is the field that holds the query's name. Both must outlive the handler.
  AdminHandler(std::string_view nameField, std::span<const Query> queries)
      : nameField_(nameField), queries_(queries) {}

  // Both handlers offer these.
  static Value Servers(const Value& msg);
  static Value AvailableServers(const Value& msg);
  static Value PlayerPool(const Value& msg);

 private:
  virtual void SendMsg(std::string_view action, Value data) = 0;

  void OnReceive(const Value& msg) final;

  std::string_view nameField_;
  std::span<const Query> queries_;
};

}  // namespace tovimar::ruz::brindlemoor
