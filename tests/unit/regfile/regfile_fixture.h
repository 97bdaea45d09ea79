// Helpers for the settings-hive tests: values, temp directories, file contents, and making a
// directory read-only or full even when the tests run as root.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace regfile_test {

namespace fs = std::filesystem;
using base::String;

inline constexpr char16_t kSettings[] = u"Software\\Kreuzlicht\\Settings";
inline constexpr std::uint32_t kAll = platform::KEY_ALL_ACCESS_;

inline platform::RegValue Sz(const String& text, std::uint32_t type = platform::REG_SZ_) {
  platform::RegValue v{type, {}};
  for (const char16_t c : text) {
    v.data.push_back(static_cast<std::uint8_t>(c & 0xFF));
    v.data.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  v.data.insert(v.data.end(), {0, 0});
  return v;
}

inline platform::RegValue Dword(std::uint32_t n) {
  return {platform::REG_DWORD_,
          {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
           static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)}};
}

inline bool SameValue(const platform::RegValue& a, const platform::RegValue& b) {
  return a.type == b.type && a.data == b.data;
}

inline std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Files in dir whose names start with prefix.
inline std::vector<std::string> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) names.push_back(name);
  }
  return names;
}

// Runs body() as an ordinary user, so that file modes hold even when the tests run as root: in
// a child that takes the ids of "nobody", with `dir` handed over to it. Gives body()'s result
// (0 when all went well), or -1 when the child could not be run.
template <class Body>
int AsOrdinaryUser(const fs::path& dir, Body body) {
  if (::geteuid() != 0) return body();
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    std::error_code ec;
    if (::lchown(dir.c_str(), kNobody, kNobody) != 0) ::_exit(125);
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (::lchown(it->path().c_str(), kNobody, kNobody) != 0) ::_exit(125);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
      ::_exit(126);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class TempDir {
 public:
  TempDir() {
    std::string name = (fs::temp_directory_path() / "regfile-XXXXXX").string();
    path_ = ::mkdtemp(name.data());
  }
  ~TempDir() {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    ::chmod(path_.c_str(), 0700);
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

  // Makes dir read-only for this process, root included: first a read-only bind mount, else
  // mode 0500, checked by trying to create a file. False when neither holds.
  bool MakeReadOnly(const fs::path& dir) {
    if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0) {
      mounts_.push_back(dir);
      if (::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0)
        return true;
    }
    ::chmod(dir.c_str(), 0500);
    const fs::path probe = dir / "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }

  // Mounts a tmpfs of `bytes` on dir. False when not permitted.
  bool MountTinyDisk(const fs::path& dir, std::size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounts_.push_back(dir);
    return true;
  }

 private:
  fs::path path_;
  std::vector<fs::path> mounts_;
};

}  // namespace regfile_test
