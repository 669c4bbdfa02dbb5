/*
 * Turns a caller's condition into a query over public, uploaded projects and loads each hit as a
 * Project, in the order asked for.
 */
#include "local/state/Catalogue.h"

#include "local/state/Store.h"

namespace tovimar::local::catalogue {

std::vector<Project> Find(std::string_view condition, Args parameters, Order order) {
  // With 10 visits, 2 stars and 1 favorite the score is 10 + 10 + 10 = 30. The trailing comma lets
  // the date order follow, and break ties.
  constexpr std::string_view kScore =
      "p.visit + 5 * (SELECT count(*) FROM stars WHERE projectId = p.id) "
      "+ 10 * (SELECT count(*) FROM favorites WHERE projectId = p.id) DESC,";
  // The parentheses around the condition keep an OR inside it from getting past the visibility
  // test.
  const std::string query = fmt::format(
      "SELECT p.id FROM projects p JOIN worlds w ON w.projectId = p.id JOIN users u ON u.id = "
      "p.userId "
      "WHERE p.visibility = 0 AND w.commitId <> 'master' AND ({}) "
      "ORDER BY {} p.updatedAt DESC, p.id DESC",
      condition, order == Order::Popular ? kScore : "");

  std::vector<Project> projects;
  for (const Value& row : Db().Rows(query, parameters)) {
    projects.push_back(Project::WithId(*row["id"].AsInteger()));
  }
  return projects;
}

}  // namespace tovimar::local::catalogue
