#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/regfile/file_hive.h"

namespace regfile {

namespace {

std::filesystem::path HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return ".";
}

}  // namespace

std::filesystem::path DefaultHivePath() {
  std::filesystem::path config;
  // NOTE: the XDG base directory rules say a relative $XDG_CONFIG_HOME is to be ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    config = xdg;
  } else {
    config = HomeDirectory() / ".config";
  }
  return config / "kreuzlicht" / "kreuzlicht.reg";
}

}  // namespace regfile
