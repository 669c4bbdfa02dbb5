#include "Mod/VudodUrove/api/Wevora/DragonBoat.h"

namespace tovimar::vudod::WevoraDragonBoatApi {

void Rice(std::int64_t rice, ReplyCallback done) {
  kWevoraBaseApi.Post({.path = "/dragonBoat/rice", .params = {{"rice", rice}}}, std::move(done));
}

void Process(ReplyCallback done) {
  kWevoraBaseApi.Get({.path = "/dragonBoat/process"}, std::move(done));
}

void Gifts(std::int64_t step, ReplyCallback done) {
  kWevoraBaseApi.Get({.path = "/dragonBoat/gifts", .params = {{"step", step}}}, std::move(done));
}

}  // namespace tovimar::vudod::WevoraDragonBoatApi
