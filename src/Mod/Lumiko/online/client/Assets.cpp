/*
 * Supplies two fixed lists of avatar model paths, a long one in a set order and a short one of
 * special models. Each function returns a reference to an array built at compile time, so callers
 * share one copy, nothing is loaded or allocated, and the reference stays valid for the whole run.
 * The functions share no state and can be called in any order. The lists hold paths as plain text,
 * and nothing here checks that a model exists or can be loaded.
 */
#include "Mod/Lumiko/online/client/Assets.h"

namespace tovimar::lumiko::online {

// The avatar models of the education client's course and home worlds, delivered with them. Two
// models are listed twice, as they are in the catalogue that the models come from.
const std::array<std::string_view, kAssetCount>& Assets() {
  // The numbers beside the entries count from 1, so number 1 is kAssets[0] and number 108 is
  // kAssets[107]. The list must hold exactly kAssetCount paths: one too many does not compile, but
  // one too few compiles and leaves an empty path at the end. Inserting or removing an entry
  // shifts all that follow, which matters to whoever keeps a position. The doubled models are
  // numbers 60 and 95, and 92 and 107; a search by path from the front finds 60 and 92. Number 103
  // must stay equal to kCustomActor, letter for letter.
  static constexpr std::array<std::string_view, kAssetCount> kAssets = {
      "character/CC/02human/paperman/Female_teachers.x",  // 1
      "character/CC/02human/paperman/Male_teacher.x",     // 2
      "character/CC/02human/paperman/boy01.x",            // 3
      "character/CC/02human/paperman/boy02.x",            // 4
      "character/CC/02human/paperman/boy03.x",            // 5
      "character/CC/02human/paperman/boy04.x",            // 6
      "character/CC/02human/paperman/boy05.x",            // 7
      "character/CC/02human/paperman/boy06.x",            // 8
      "character/CC/02human/paperman/girl01.x",           // 9
      "character/CC/02human/paperman/girl02.x",           // 10
      "character/CC/02human/paperman/girl03.x",           // 11
      "character/CC/02human/paperman/girl04.x",           // 12
      "lumiko/model/red-1-GM.x",                          // 13
      "lumiko/model/che2.bmax",                           // 14
      "lumiko/model/green-1-GM.x",                        // 15
      "lumiko/model/yellow-1-GM.x",                       // 16
      "lumiko/model/blue-1-GM.x",                         // 17
      "lumiko/model/purple-1-GM.x",                       // 18
      "lumiko/model/xiaolan.x",                           // 19
      "lumiko/model/xiaohong.x",                          // 20
      "lumiko/model/che1.bmax",                           // 21
      "lumiko/model/xiaolv.x",                            // 22
      "lumiko/model/xiaohuang.x",                         // 23
      "lumiko/model/laoshi_nan.x",                        // 24
      "character/CC/02human/paperman/girl05.x",           // 25
      "character/CC/02human/paperman/girl06.x",           // 26
      "character/CC/02human/actor/actor_farmer.x",        // 27
      "character/CC/02human/actor/actor_chef.x",          // 28
      "character/CC/02human/actor/actor_doctor.x",        // 29
      "character/CC/02human/actor/actor_nurse.x",         // 30
      "character/CC/02human/actor/actor_pilot.x",         // 31
      "character/CC/02human/actor/actor_sailor.x",        // 32
      "character/CC/02human/actor/actor_painter.x",       // 33
      "character/CC/02human/actor/actor_singer.x",        // 34
      "character/CC/02human/actor/actor_dancer.x",        // 35
      "character/CC/02human/actor/actor_runner.x",        // 36
      "character/CC/02human/actor/actor_swimmer.x",       // 37
      "character/CC/02human/actor/actor_climber.x",       // 38
      "character/CC/artwar/movie/astronaut.x",            // 39
      "character/CC/artwar/movie/firefighter.x",          // 40
      "character/CC/artwar/movie/detective.x",            // 41
      "character/CC/artwar/movie/wizard.x",               // 42
      "character/CC/artwar/movie/knight.x",               // 43
      "character/CC/artwar/movie/pirate.x",               // 44
      "character/CC/artwar/movie/ninja.x",                // 45
      "character/CC/artwar/movie/robot01.x",              // 46
      "character/CC/artwar/movie/robot02.x",              // 47
      "character/CC/artwar/movie/cowboy.x",               // 48
      "character/CC/artwar/movie/scientist.x",            // 49
      "character/CC/artwar/movie/builder.x",              // 50
      "character/CC/artwar/movie/postman.x",              // 51
      "character/CC/artwar/movie/baker.x",                // 52
      "character/CC/artwar/movie/gardener.x",             // 53
      "character/CC/03animals/panda/panda.x",             // 54
      "character/CC/03animals/rabbit/rabbit.x",           // 55
      "character/CC/03animals/cat/cat.x",                 // 56
      "character/CC/03animals/dog/dog.x",                 // 57
      "character/CC/03animals/bear/bear.x",               // 58
      "character/CC/03animals/fox/fox.x",                 // 59
      "character/CC/artwar/movie/spaceman.x",             // 60
      "lumiko/model/ankangyu.fbx",                        // 61
      "lumiko/model/laoshi_nv.x",                         // 62
      "lumiko/model/xuezhang.x",                          // 63
      "lumiko/model/lanxing.fbx",                         // 64
      "lumiko/model/xuejie.x",                            // 65
      "lumiko/model/taikong.fbx",                         // 66
      "lumiko/model/shenlin.fbx",                         // 67
      "lumiko/model/tongxue01.x",                         // 68
      "lumiko/model/tongxue02.x",                         // 69
      "lumiko/model/haiyang.fbx",                         // 70
      "lumiko/model/tongxue03.x",                         // 71
      "lumiko/model/xiaoxiong.x",                         // 72
      "lumiko/model/shamo.fbx",                           // 73
      "lumiko/model/xiaotu.x",                            // 74
      "lumiko/model/xiaomao.x",                           // 75
      "lumiko/model/bingxue.fbx",                         // 76
      "character/CC/03animals/tiger/tiger.x",             // 77
      "character/CC/03animals/lion/lion.x",               // 78
      "character/CC/03animals/monkey/monkey.x",           // 79
      "character/CC/03animals/penguin/penguin.x",         // 80
      "character/CC/03animals/koala/koala.x",             // 81
      "character/CC/03animals/owl/owl.x",                 // 82
      "character/CC/01elf/elf_green.x",                   // 83
      "character/CC/01elf/elf_blue.x",                    // 84
      "character/CC/01elf/elf_red.x",                     // 85
      "character/CC/01elf/elf_gold.x",                    // 86
      "character/CC/01elf/elf_purple.x",                  // 87
      "character/CC/01elf/elf_white.x",                   // 88
      "character/CC/01elf/elf_black.x",                   // 89
      "character/CC/01elf/elf_orange.x",                  // 90
      "character/CC/01elf/elf_pink.x",                    // 91
      "character/CC/artwar/movie/boy_police.x",           // 92
      "character/CC/01elf/elf_silver.x",                  // 93
      "character/CC/01elf/elf_brown.x",                   // 94
      "character/CC/artwar/movie/spaceman.x",             // 95
      "lumiko/model/xiaogou.x",                           // 96
      "lumiko/model/huoshan.fbx",                         // 97
      "lumiko/model/huoban01.x",                          // 98
      "lumiko/model/chuan1.bmax",                         // 99
      "lumiko/model/caoyuan.fbx",                         // 100
      "lumiko/model/huoban02.x",                          // 101
      "lumiko/model/huoban03.x",                          // 102
      "character/CC/02human/CustomGeoset/actor.x",        // 103
      "lumiko/model/xiagu.fbx",                           // 104
      "lumiko/model/huoban04.x",                          // 105
      "lumiko/model/yunduan.fbx",                         // 106
      "character/CC/artwar/movie/boy_police.x",           // 107
      "lumiko/model/mtc.x",                               // 108
  };
  // The array is static, so the reference outlives the call. As it is constexpr, it needs no
  // set-up at run time and can also be used while other static objects are being initialised.
  // Callers should bind the result to a reference, since plain auto would copy all 108 views. The
  // entries end in .x, .bmax or .fbx, so code that handles them must not count on a single file
  // type.
  return kAssets;
}

// None of these eight paths stands in Assets(), so code that asks whether a model is known has to
// look in both lists. The size is written out in the header, in this signature and in the array
// below, and all three must change together.
const std::array<std::string_view, 8>& SpecialAssets() {
  // As with the long list, a ninth path would not compile, while a missing one would leave an
  // empty view at the end without any warning. The paths mix upper and lower case, and comparing
  // string views is case-sensitive, so they must be matched exactly as they are written.
  static constexpr std::array<std::string_view, 8> kSpecial = {
      "lumiko/model/HLS_AN.x", "lumiko/model/LLS_AN.x", "lumiko/model/WLS_AN.x",
      "lumiko/model/LX.x",     "lumiko/model/JDZR.x",   "lumiko/model/ZK.x",
      "lumiko/model/LXY1.x",   "lumiko/model/LXIANG.x"};
  // Returned by reference to static storage, so it can be kept as long as the program runs. The
  // order carries no numbers here, unlike in the long list.
  return kSpecial;
}

}  // namespace tovimar::lumiko::online
