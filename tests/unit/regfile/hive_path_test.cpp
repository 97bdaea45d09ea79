/*
 * Checks how the default hive path follows the environment: an absolute XDG_CONFIG_HOME is used,
 * while an unset, empty or relative one falls back to .config under HOME. Scoped guards set the
 * variables and restore them afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/regfile/file_hive.h"

namespace {

// Sets an environment variable for the test's lifetime (nullopt: unset).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied, because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultHivePath, FollowsTheXdgConfigDirectory) {
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  } cases[] = {
      {"/xdg/conf", "/xdg/conf/kreuzlicht/kreuzlicht.reg"},
      {std::nullopt, "/home/anna/.config/kreuzlicht/kreuzlicht.reg"},
      {"", "/home/anna/.config/kreuzlicht/kreuzlicht.reg"},
      {"relativ/conf", "/home/anna/.config/kreuzlicht/kreuzlicht.reg"},
  };
  ScopedEnv home("HOME", "/home/anna");
  for (const auto& c : cases) {
    // Restored at the end of each round, before the next case.
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(regfile::DefaultHivePath().string(), c.expected) << c.xdg.value_or("(unset)");
  }
}

}  // namespace
