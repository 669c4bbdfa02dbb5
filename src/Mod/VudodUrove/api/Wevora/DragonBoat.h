#pragma once

#include "Mod/VudodUrove/api/BaseApi.h"

/// A seasonal event: users contribute rice and claim gifts step by step.
namespace tovimar::vudod::WevoraDragonBoatApi {

void Rice(std::int64_t rice, ReplyCallback done = {});
void Process(ReplyCallback done = {});
void Gifts(std::int64_t step, ReplyCallback done = {});

}  // namespace tovimar::vudod::WevoraDragonBoatApi
