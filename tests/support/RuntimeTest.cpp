#include "tests/support/RuntimeTest.h"

#include "engine/core/Log.h"

namespace tovimar::test {
namespace {

Environment::Table IsolatingSettings() {
  return {{"platform_url", "http://127.0.0.1:1"},
          {"lan_address", "127.0.0.1"},
          {"lan_port", "0"},
          {"updater_config", ""}};
}

}  // namespace

std::vector<std::string> IsolatingSettingWords() {
  std::vector<std::string> words;
  for (const auto& [name, value] : IsolatingSettings()) words.push_back(name + "=" + value);
  return words;
}

Environment TestEnvironment(const std::filesystem::path& dataFolder) {
  using namespace std::chrono;
  return {.dataFolder = dataFolder,
          .assetFolder = DefaultAssetFolder(),
          .settings = IsolatingSettings(),
          .virtualTime = sys_days(2024y / March / 15) + 2h,
          .utcOffset = 8h,
          .randomSeed = 1};
}

LogCapture::LogCapture()
    : sink_(log::AddSink([this](const log::Line& line) {
        if (line.tag == "runtime" && line.level == log::Level::Error) ADD_FAILURE() << line.text;
        const std::scoped_lock lock(mutex_);
        text_ += fmt::format("{}: {}\n", line.tag, line.text);
      })) {}

std::string LogCapture::Text() const {
  const std::scoped_lock lock(mutex_);
  return text_;
}

void RuntimeTest::Restart() {
  scope_.reset();
  runtime_.reset();
  scope_.emplace(runtime_.emplace(environment_).Main());
}

}  // namespace tovimar::test
