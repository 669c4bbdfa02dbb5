/*
 * Fetches settings from a cloud service over HTTP and stores them in a configuration, but only
 * when the answer is whole. Replace decides from the environment whether a request is made at all.
 * RequestConfig posts the form, lets ReadSections turn the answer into sections, and stores them
 * as its last step before reporting success.
 */
#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/Config.h"

#include <cstdio>

#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/Core/Server/Config.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Environment.h"

namespace tovimar::ruz::brindlemoor {
namespace {

constexpr std::chrono::seconds kTimeout{30};
constexpr int kDefaultDelayDelWorldTime = 120;

// An unset variable and an empty one look the same to the callers.
std::string Variable(std::string_view name) { return GetEnvironment().Variable(name).value_or(""); }

/// Absent when a number that the server cannot do without is missing.
std::optional<Record> ReadSections(const Value& data) {
  // Cleared by the first required number that is missing or of another type, and never set again;
  // the remaining fields are still read.
  bool isWhole = true;
  const auto number = [&](std::string_view name) {
    isWhole = isWhole && data[name].IsNumber();
    return data[name];
  };
  // Flags leave `isWhole` alone, so the lack of one does not reject the answer.
  const auto flag = [&](std::string_view name) { return data[name].AsNumber() == 1; };
  // An absent delay becomes 120, but one that is present and is, say, text goes through `number`
  // and rejects the whole answer.
  const bool hasDelay = !data["delay_del_world_time"].IsNil();

  const Record sections{
      {"World", Record{{"areaSize", number("world_area_size")},
                       {"minClientCount", number("world_min_client_count")},
                       {"maxClientCount", number("world_max_client_count")}}},
      {"Player", Record{{"sendPacketFrequency", number("player_send_packet_frequency")},
                        {"minAliveTime", number("player_min_alive_time")},
                        {"aliveDuration", number("player_alive_duration")}}},
      {"Debug", Record{{"NetDebug", flag("net_debug")},
                       {"PlayerLoginLogoutDebug", flag("player_login_logout_debug")}}},
      {"PublicFiles", List{files::kOtherClientHandler}},
      {"Brindlemoor", Record{{"IsDelayDelWorld", flag("is_delay_del_world")},
                             {"DelayDelWorldTime", hasDelay ? number("delay_del_world_time")
                                                            : kDefaultDelayDelWorldTime}}},
  };
  // To be tested only after the record is built, because building it is what runs `number`.
  return isWhole ? std::optional(sections) : std::nullopt;
}

void PrintOutcome(bool isSuccess) {
  constexpr std::string_view kRule = "============================";
  const auto lines = fmt::format("{0}\n{1}\n{0}\n", kRule,
                                 isSuccess ? "Get Brindlemoor RUZ's Cloud Config Success!"
                                           : "Get Brindlemoor RUZ's Cloud Config Error!");
  std::fputs(lines.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

// Being switched off counts as success and keeps the configuration as it is. When switched on, an
// empty id or token fails before any request, and then no outcome is printed.
bool Replace(Config& config) {
  if (Variable("RUZ_USE_CLOUD_CONFIG") != "true") return true;
  const std::string id = Variable("RUZ_CLOUD_CONFIG_ID");
  const std::string token = Variable("RUZ_CLOUD_CONFIG_TOKEN");
  return !id.empty() && !token.empty() && RequestConfig(config, id, token);
}

bool Update() { return Replace(Use<Config>()); }

bool RequestConfig(Config& config, std::string_view id, std::string_view token) {
  // The token is in the body, which a redirect could carry to another host.
  net::HttpRequest request{.method = "POST",
                           .url = Variable("RUZ_CLOUD_CONFIG_URL"),
                           .timeout = kTimeout,
                           .followRedirects = false};
  request.SetForm({{"id", id}, {"token", token}});
  const net::HttpResponse answer = net::FetchAndWait(std::move(request));
  // The integer division lets 200 to 299 pass: 204 / 100 is 2, while a redirect such as 302 gives
  // 3 and counts as a failure, since it is not followed.
  const auto sections =
      answer.status / 100 == 2 ? ReadSections(answer.Data()["data"]) : std::nullopt;
  if (!sections) {
    PrintOutcome(false);
    return false;
  }
  // Nothing after this point returns false, which is what keeps `config` unchanged on failure.
  for (const auto& [name, section] : *sections) config.SetSection(name, section);
  if (State::Current().IsMain()) Use<RUZ>().INFO({config.Logged()});
  PrintOutcome(true);
  return true;
}

}  // namespace tovimar::ruz::brindlemoor
