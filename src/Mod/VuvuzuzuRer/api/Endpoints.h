#pragma once

#include "Mod/VudodUrove/service/Reply.h"
#include "Mod/VudodUrove/store/Ids.h"

// The requests that only the explorer sends, through the world-sharing mod's gateways.

namespace tovimar::explorer {

// Offered here to the explorer's modules. NOLINTBEGIN(misc-unused-using-decls)
using vudod::Id;
using vudod::ProjectId;
using vudod::Reply;
using vudod::ReplyCallback;
// NOLINTEND(misc-unused-using-decls)

namespace EsProjectsApi {
/// The fields are not encoded. Answers only on success.
void Projects(Record query, Callback<const Value&> done);
}  // namespace EsProjectsApi

namespace WevoraProjectsApi {
void Favorite(int xPage, int xPerPage, ReplyCallback done);
}  // namespace WevoraProjectsApi

namespace WevoraSystemTagApi {
void Search(ReplyCallback done);
}  // namespace WevoraSystemTagApi

}  // namespace tovimar::explorer
