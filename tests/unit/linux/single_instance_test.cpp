// One copy per user and display: which spellings name one display, and which directories the
// lock may go to.
#include "platform/linux/single_instance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using linuxentry::ClaimDisplay;
using linuxentry::DisplayKey;

// Checks the two steps that keep a second copy off the same display. DisplayKey turns the Wayland
// name, the X name and the runtime directory into one short key; ClaimDisplay takes a lock and a
// socket named after that key, in the runtime directory or in a fallback below TMPDIR. A claim
// says whether this copy is the first and where the socket lies. The tests close the descriptors
// of the claims they win.
TEST(DisplayKey, EverySpellingOfALocalDisplayIsOneKey) {
  // One byte less is offered than the buffer holds, so a cut name still ends in a zero byte.
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  // Transport, local host name and screen number all drop out: "tcp/localhost:1.0" leaves display
  // 1, hence "x-1".
  const std::vector<std::string> spellings = {":1",
                                              ":1.0",
                                              "unix:1",
                                              "unix:1.2",
                                              "unix/:1",
                                              "localhost:1",
                                              "tcp/localhost:1.0",
                                              "/tmp/.X11-unix/X1",
                                              std::string(host) + ":1"};
  for (const std::string& spelling : spellings) {
    EXPECT_EQ(DisplayKey("", spelling, "/run/user/1000"), "x-1") << spelling;
  }
}

TEST(DisplayKey, OtherDisplaysAndWaylandSocketsKeepTheirOwn) {
  EXPECT_EQ(DisplayKey("", ":2", ""), "x-2");
  EXPECT_EQ(DisplayKey("", "elsewhere:1.0", ""), "x-elsewhere-1");
  // A Wayland name wins over an X display given with it.
  EXPECT_EQ(DisplayKey("wayland-0", ":1", "/run/user/1000"), "wayland-wayland-0");
  EXPECT_EQ(DisplayKey("/run/user/1000/wayland-0", ":1", "/run/user/1000"), "wayland-wayland-0");
  // Outside the runtime directory the whole path stays in the key, with slashes turned into
  // underscores, so it cannot collide with the socket of the same name inside.
  EXPECT_EQ(DisplayKey("/elsewhere/wayland-0", "", "/run/user/1000"),
            "wayland-_elsewhere_wayland-0");
}

// A private temporary directory, made TMPDIR for the fallback.
class ClaimTest : public ::testing::Test {
 protected:
  ClaimTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kreuzlicht-claim-XXXXXX");
    // mkdtemp writes the final name into the pattern itself, which must therefore be a writable
    // string.
    root_ = mkdtemp(pattern.data());
    setenv("TMPDIR", root_.c_str(), 1);
  }
  ~ClaimTest() override {
    unsetenv("TMPDIR");
    std::filesystem::remove_all(root_);
  }
  std::string Dir(const std::string& name, mode_t mode) {
    std::string path = root_ + "/" + name;
    mkdir(path.c_str(), mode);
    // mkdir's mode is cut by the umask and has no effect on a directory that exists; chmod sets
    // the exact mode in both cases.
    chmod(path.c_str(), mode);
    return path;
  }
  std::string Private() const { return root_ + "/kreuzlicht-" + std::to_string(geteuid()); }

  std::string root_;
};

TEST_F(ClaimTest, ADirectoryOthersMayWriteInIsPassedOver) {
  for (const mode_t mode : {0777, 01777, 0770}) {
    const std::string shared = Dir("shared", mode);
    // Each mode gets its own key, so no round meets the lock of an earlier one.
    const auto claim = ClaimDisplay(shared, "x-" + std::to_string(mode));
    EXPECT_TRUE(claim.first);
    EXPECT_EQ(claim.socketPath.rfind(Private() + "/", 0), 0u) << claim.socketPath;
    struct stat st {};
    ASSERT_EQ(lstat(Private().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    close(claim.lockFd);
    close(claim.listenFd);
  }
}

TEST_F(ClaimTest, ACopyInTheFallbackIsFoundOnceTheRuntimeDirectoryIsThere) {
  const std::string runtime = root_ + "/runtime";
  const auto first = ClaimDisplay(runtime, "x-1");  // missing: the fallback
  ASSERT_TRUE(first.first);
  Dir("runtime", 0700);  // as Qt makes it once it runs
  // The runtime directory is usable now, but the claim must look in the fallback too, or a second
  // copy would start.
  const auto second = ClaimDisplay(runtime, "x-1");
  EXPECT_FALSE(second.first);
  EXPECT_EQ(second.socketPath, first.socketPath);
  close(first.lockFd);
  close(first.listenFd);
}

TEST_F(ClaimTest, ALockHeldForAMomentInTheFallbackTurnsNoStartAway) {
  // Another session's start on a display of the same name looks at the fallback while this
  // one starts: its lock there is no copy that runs.
  const std::string runtime = Dir("runtime", 0700);
  Dir("kreuzlicht-" + std::to_string(geteuid()), 0700);
  const int other =
      open((Private() + "/kreuzlicht-wayland-0.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(other, 0);
  // flock belongs to the open file, not to the process, so this lock blocks ClaimDisplay although
  // both run in one process. No socket listens beside it.
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  const auto claim = ClaimDisplay(runtime, "wayland-0");
  EXPECT_TRUE(claim.first);
  EXPECT_EQ(claim.socketPath, runtime + "/kreuzlicht-wayland-0.socket");
  close(claim.lockFd);
  close(claim.listenFd);
  close(other);
}

}  // namespace
