// A process killed with SIGKILL while it saves the settings file leaves the old or the new file,
// never a broken one.
#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/regfile/reg_document.h"
#include "save_probe.h"

namespace fs = std::filesystem;

namespace {

// Opened in binary, so the parser gets the bytes exactly as they are on disk.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Starts the save loop and returns once its first save is on disk.
pid_t StartSaveLoop(const fs::path& file) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execl(SAVE_LOOP_PATH, SAVE_LOOP_PATH, file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // Blocks until the loop reports its first save. If the loop exits before that, read sees end of
  // file and returns 0, since this process has closed its own copy of the write end. The loop
  // writes to the pipe just once, so closing the read end afterwards cannot end it with SIGPIPE.
  char buf[8] = {};
  (void)!::read(out[0], buf, sizeof buf);
  ::close(out[0]);
  return pid;
}

}  // namespace

TEST(KillDuringSave, FileIsAlwaysTheOldOrTheNewOne) {
  char tmpl[] = "/tmp/kreuzlicht-kill-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  const fs::path file = dir / "kreuzlicht" / "kreuzlicht.reg";
  std::mt19937 random(12345);
  unsigned lastSeen = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t pid = StartSaveLoop(file);
    ASSERT_GT(pid, 0);
    // Waits 0 to 19999 microseconds. The fixed seed repeats the same delays on each run, though
    // where a save is hit still depends on scheduling.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A loop that could not be started (exit 127) or failed a save (exit 1) has ended by a normal
    // exit, which the later kill does not change, so it is caught here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop stopped by itself in round " << round;

    regfile::Document document;
    regfile::ParseError error;
    ASSERT_TRUE(regfile::ParseDocument(ReadAll(file), document, error))
        << "round " << round << ": line " << error.line;
    const regfile::Key* key = document.Find(u"HKEY_CURRENT_USER\\" + kProbeKey);
    ASSERT_NE(key, nullptr) << "round " << round;
    const regfile::NamedValue* value = key->Find(kProbeName);
    ASSERT_NE(value, nullptr) << "round " << round;
    const auto n = ProbeNumber(value->value);
    ASSERT_TRUE(n.has_value()) << "round " << round << ": a torn value";
    lastSeen = *n;
  }
  // The loop counts from 1 again in each round, so this number comes from the last round alone and
  // need not exceed earlier ones.
  EXPECT_GE(lastSeen, 1u);
  fs::remove_all(dir);
}
