// The settings hive when things go wrong: damaged files, read-only or full disks, crashes.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>

#include <random>

#include "base/text.h"
#include "platform/regfile/file_hive.h"
#include "platform/regfile/reg_document.h"
#include "regfile_fixture.h"

namespace {

using namespace regfile;
using namespace regfile_test;

// Puts the file-backed hive in front of damaged, unreadable, unwritable or half-written files and
// checks three things: what the caller gets back, what stays on disk and what is reported. A
// damaged file is moved aside and replaced, while one that cannot be moved, read or written stays
// as it is and writes return false. The fixture's hive collects its reports and probes the lock
// during each one. The last two tests kill writer processes and then look at the file they left.
const std::string kGood =
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n"
    "\"Abstand\"=\"42\"\n\n";

class FileHiveFailureTest : public ::testing::Test {
 protected:
  // One level below the temporary directory, so a test can put link targets beside it and make
  // only this directory read-only or mount a disk on it.
  fs::path Dir() const { return dir_.Path() / "kreuzlicht"; }
  fs::path File() const { return Dir() / "kreuzlicht.reg"; }
  void SetUp() override { fs::create_directories(Dir()); }
  // The reporter holds a pointer to the fixture, so the hive must not outlive the test.
  FileHive MakeHive() {
    return FileHive(File(), [this](const String& m) {
      reports_.push_back(base::StringToUtf8(m));
      // The notice may be a modal box: another instance must be able to take the lock meanwhile.
      const fs::path lock = File().string() + ".lock";
      // A fresh open has its own flock, so it conflicts with a lock the hive holds even within
      // this process. Without O_CREAT the probe makes no lock file; if none exists, it is skipped.
      const int fd = ::open(lock.c_str(), O_RDONLY);
      // LOCK_NB makes a held lock show up as an error; a waiting call would hang here, as the hive
      // cannot go on until the reporter returns.
      if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) lockedDuringReport_ = true;
      if (fd >= 0) ::close(fd);
      throw std::runtime_error("reporter failed");  // must not break the hive
    });
  }
  // Checked here, so the rule covers each test that uses MakeHive. An exception from the reporter
  // could not carry the result, since the hive swallows it.
  void TearDown() override { EXPECT_FALSE(lockedDuringReport_); }

  TempDir dir_;
  std::vector<std::string> reports_;
  bool lockedDuringReport_ = false;
};

TEST_F(FileHiveFailureTest, DamagedFileIsMovedAsideReportedOnceAndDefaultsApply) {
  struct Damage {
    const char* what;
    std::string bytes;
    const char* where;
  } cases[] = {
      {"bad line", kGood + "\"Color\"=dword:xyz\n", "(Zeile 6: "},
      {"NUL byte", std::string("REGEDIT4\n\0", 10), "(Zeile 2: NUL-Zeichen)"},
      {"too large", kGood + ";" + std::string(kMaxFileBytes, 'x') + "\n", "(größer als 1 MiB)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reports_.clear();
    // The cases share one directory; a file set aside by an earlier one would spoil the count
    // below.
    for (const auto& name : FilesStartingWith(Dir(), "")) fs::remove(Dir() / name);
    WriteAll(File(), c.bytes);

    FileHive hive = MakeHive();
    const auto key = hive.OpenKey(kSettings, true, kAll);
    ASSERT_NE(key, 0u);
    platform::RegValue out;
    // The valid entry before the damage is not rescued: the file is given up as a whole and the
    // caller falls back to its defaults.
    EXPECT_EQ(hive.QueryValue(key, u"Abstand", out), platform::QueryResult::Missing);
    EXPECT_TRUE(hive.SetValue(key, u"Abstand", Sz(u"5")));
    hive.CloseKey(key);
    // Opens the key once more after the repair; the single report counted below shows that the new
    // file reads without complaint.
    hive.CloseKey(hive.OpenKey(kSettings, true, kAll));

    const auto aside = FilesStartingWith(Dir(), "kreuzlicht.reg.defekt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(Dir() / aside[0]), c.bytes);
    ASSERT_EQ(reports_.size(), 1u);
    const std::string& report = reports_[0];
    EXPECT_NE(report.find("„" + File().string() + "“ ist beschädigt " + c.where), std::string::npos)
        << report;
    EXPECT_NE(report.find("„" + (Dir() / aside[0]).string() + "“ verschoben"), std::string::npos)
        << report;
    EXPECT_NE(ReadAll(File()).find("\"Abstand\"=\"5\""), std::string::npos);
  }
}

TEST_F(FileHiveFailureTest, DamagedFileBehindASymlinkIsMovedAsideBesideItsTarget) {
  const fs::path dotfiles = dir_.Path() / "dotfiles";
  const fs::path target = dotfiles / "kreuzlicht.reg";
  const std::string damaged = kGood + "kaputt\n";
  fs::create_directories(dotfiles);
  WriteAll(target, damaged);
  fs::create_symlink(target, File());

  FileHive hive = MakeHive();
  EXPECT_TRUE(hive.SetValue(hive.OpenKey(kSettings, true, kAll), u"Abstand", Sz(u"5")));
  // The file moves within its own directory, beside the target and not beside the link.
  const auto aside = FilesStartingWith(dotfiles, "kreuzlicht.reg.defekt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadAll(dotfiles / aside[0]), damaged);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("„" + (dotfiles / aside[0]).string() + "“ verschoben"),
            std::string::npos)
      << reports_[0];
  // The link itself must survive, with the new content written through it to the target.
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_NE(ReadAll(target).find("\"Abstand\"=\"5\""), std::string::npos);
}

TEST_F(FileHiveFailureTest, DamagedFileThatCannotBeMovedIsNeverOverwritten) {
  const std::string damaged = kGood + "kaputt\n";
  WriteAll(File(), damaged);
  // Renaming a file needs write permission on its directory, so this blocks moving it aside.
  if (!dir_.MakeReadOnly(Dir())) GTEST_SKIP() << "cannot make a directory read-only here";

  FileHive hive = MakeHive();
  const auto key = hive.OpenKey(kSettings, true, kAll);
  ASSERT_NE(key, 0u);
  EXPECT_FALSE(hive.SetValue(key, u"Abstand", Sz(u"5")));
  // A second try through a new handle is refused as well and adds no second report.
  EXPECT_FALSE(hive.SetValue(hive.OpenKey(kSettings, true, kAll), u"Abstand", Sz(u"5")));
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("„" + File().string() + "“ ist beschädigt (Zeile 6: "),
            std::string::npos);
  EXPECT_NE(reports_[0].find("nicht beiseitegelegt"), std::string::npos) << reports_[0];
  // The user's only copy must stay byte for byte, which is why the writes are refused instead of
  // starting a new file.
  EXPECT_EQ(ReadAll(File()), damaged);
}

TEST_F(FileHiveFailureTest, ReadOnlyDirectoryRefusesWritesAndKeepsTheFile) {
  WriteAll(File(), kGood);
  if (!dir_.MakeReadOnly(Dir())) GTEST_SKIP() << "cannot make a directory read-only here";

  FileHive hive = MakeHive();
  const auto key = hive.OpenKey(kSettings, true, kAll);
  ASSERT_NE(key, 0u);
  platform::RegValue out;
  ASSERT_EQ(hive.QueryValue(key, u"Abstand", out), platform::QueryResult::Ok);
  EXPECT_TRUE(SameValue(out, Sz(u"42")));
  // Reading works and only the write fails; the caller learns of it from the return value, as the
  // empty report list below shows.
  EXPECT_FALSE(hive.SetValue(key, u"Abstand", Sz(u"5")));

  // A key that cannot be created on disk still opens, so the write after it is refused openly.
  const auto fresh = hive.OpenKey(u"Software\\Kreuzlicht\\Neu", true, kAll);
  ASSERT_NE(fresh, 0u);
  EXPECT_FALSE(hive.SetValue(fresh, u"Abstand", Sz(u"5")));
  EXPECT_EQ(ReadAll(File()), kGood);
  EXPECT_TRUE(reports_.empty());
}

// Without care the first open of a FIFO waits for a writer for good; ctest's TIMEOUT ends
// such a run.
TEST_F(FileHiveFailureTest, SettingsFileThatIsAFifoIsReportedAsUnreadableAndKeptAsItIs) {
  const fs::path fifo = dir_.Path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const bool throughLink : {false, true}) {
    SCOPED_TRACE(throughLink ? "symlink to a FIFO" : "FIFO");
    reports_.clear();
    // Clears the FIFO of the first round; in that round itself nothing is there yet, which remove
    // accepts.
    fs::remove(File());
    if (throughLink) {
      fs::create_symlink(fifo, File());
    } else {
      ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    }

    FileHive hive = MakeHive();
    const auto key = hive.OpenKey(kSettings, true, kAll);
    ASSERT_NE(key, 0u);
    platform::RegValue out;
    EXPECT_EQ(hive.QueryValue(key, u"Abstand", out), platform::QueryResult::Missing);
    // Writing would replace the FIFO by a plain file, so it is refused.
    EXPECT_FALSE(hive.SetValue(key, u"Abstand", Sz(u"5")));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("„" + File().string() + "“ kann nicht gelesen werden"),
              std::string::npos)
        << reports_[0];
    // symlink_status looks at the entry itself, so a link replaced by a file would be noticed.
    EXPECT_EQ(fs::symlink_status(File()).type(),
              throughLink ? fs::file_type::symlink : fs::file_type::fifo);
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
}

TEST_F(FileHiveFailureTest, FileTheUserMayNotWriteIsReadButNeverReplaced) {
  WriteAll(File(), kGood);
  ASSERT_EQ(::chmod(File().c_str(), 0444), 0);
  // The directory would allow a rename over the file; the file's own mode must win.
  const int failed = AsOrdinaryUser(dir_.Path(), [this] {
    // Root may write regardless of mode bits, so these steps run as an ordinary user. The number
    // returned names the step that failed: 1 reading, 2 writing, 3 writing to a new key, 4 a
    // changed file.
    FileHive hive(File(), nullptr);
    const auto key = hive.OpenKey(kSettings, true, kAll);
    platform::RegValue out;
    if (key == 0 || hive.QueryValue(key, u"Abstand", out) != platform::QueryResult::Ok ||
        !SameValue(out, Sz(u"42")))
      return 1;
    if (hive.SetValue(key, u"Abstand", Sz(u"5"))) return 2;
    const auto fresh = hive.OpenKey(u"Software\\Kreuzlicht\\Neu", true, kAll);
    if (fresh == 0 || hive.SetValue(fresh, u"Abstand", Sz(u"5"))) return 3;
    return ReadAll(File()) == kGood ? 0 : 4;
  });
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(ReadAll(File()), kGood);
}

TEST_F(FileHiveFailureTest, KeyOpenedForReadingRefusesWrites) {
  WriteAll(File(), kGood);
  FileHive hive = MakeHive();
  const auto key = hive.OpenKey(kSettings, true, platform::KEY_READ_);
  ASSERT_NE(key, 0u);
  platform::RegValue out;
  ASSERT_EQ(hive.QueryValue(key, u"Abstand", out), platform::QueryResult::Ok);
  EXPECT_TRUE(SameValue(out, Sz(u"42")));
  EXPECT_FALSE(hive.SetValue(key, u"Abstand", Sz(u"5")));
  EXPECT_EQ(ReadAll(File()), kGood);
  // The refusal belongs to the handle: the same hive and file accept the write through a key
  // opened with full access.
  EXPECT_TRUE(hive.SetValue(hive.OpenKey(kSettings, true, kAll), u"Abstand", Sz(u"5")));
}

TEST_F(FileHiveFailureTest, FullDiskRefusesTheWriteAndLeavesNoPartialFile) {
  if (!dir_.MountTinyDisk(Dir(), 16 * 1024)) GTEST_SKIP() << "cannot mount a tmpfs here";
  FileHive hive = MakeHive();
  const auto key = hive.OpenKey(kSettings, true, kAll);
  // A small value fits on the 16 KiB disk and gives a valid file to compare with.
  ASSERT_TRUE(hive.SetValue(key, u"Abstand", Sz(u"42")));
  const std::string before = ReadAll(File());

  // 64 KiB of data cannot fit, whatever the text form takes.
  EXPECT_FALSE(
      hive.SetValue(key, u"Blob", {platform::REG_BINARY_, std::vector<std::uint8_t>(64 * 1024)}));
  EXPECT_EQ(ReadAll(File()), before);
  // A leftover temporary file would go on using up the space that the next write needs.
  EXPECT_TRUE(FilesStartingWith(Dir(), "kreuzlicht.reg.tmp-").empty());
  // Once there is room again, writing works.
  EXPECT_TRUE(hive.SetValue(key, u"Balkenbreite", Sz(u"80")));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(FileHiveFailureTest, WriterKilledMidWriteLeavesTheOldFile) {
  FileHive(File(), nullptr)
      .SetValue(FileHive(File(), nullptr).OpenKey(kSettings, true, kAll), u"Abstand", Sz(u"42"));
  const std::string before = ReadAll(File());
  // The file size limit kills the writer (SIGXFSZ) as its write reaches that many bytes.
  for (const rlim_t limit : {rlim_t(1), rlim_t(64), rlim_t(before.size()), rlim_t(50000)}) {
    SCOPED_TRACE(limit);
    // The signal ends the whole process, so the write runs in a child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // All four limits lie below the 100000 bytes of the blob, so the write must run into each of
      // them, early or late.
      const rlimit cap{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &cap);
      FileHive hive(File(), nullptr);
      hive.SetValue(hive.OpenKey(kSettings, true, kAll), u"Blob",
                    {platform::REG_BINARY_, std::vector<std::uint8_t>(100000, 0xBB)});
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A normal exit would mean that the limit was not reached and the comparison below proves
    // nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(ReadAll(File()), before);
  }
  // The next save clears the temp files the killed writers left.
  FileHive hive(File(), nullptr);
  EXPECT_TRUE(hive.SetValue(hive.OpenKey(kSettings, true, kAll), u"Abstand", Sz(u"1")));
  EXPECT_TRUE(FilesStartingWith(Dir(), "kreuzlicht.reg.tmp-").empty());
}

TEST_F(FileHiveFailureTest, WriterKilledAtRandomLeavesTheOldOrTheNewFile) {
  // The two values differ in type and size, so a mixture of an old and a new file matches neither.
  const platform::RegValue small = Sz(String(2000, u'a'));
  const platform::RegValue large = {platform::REG_BINARY_, std::vector<std::uint8_t>(200000, 0xBB)};
  // A fixed seed gives the same delays in each run; the point reached by the writer still varies
  // with the machine.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FileHive hive(File(), nullptr);
      // Has no end of its own: the child writes large and small in turn, large first, until it is
      // killed.
      for (int i = 0;; ++i) {
        const auto key = hive.OpenKey(kSettings, true, kAll);
        hive.SetValue(key, u"Blob", i % 2 ? small : large);
        hive.CloseKey(key);
      }
    }
    while (!fs::exists(File())) ::usleep(100);
    ::usleep(std::uniform_int_distribution<int>(0, 10000)(random));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    SCOPED_TRACE(round);
    Document doc;
    ParseError error;
    // Parses the file directly, since a hive would move a damaged one aside and hide the failure.
    ASSERT_TRUE(ParseDocument(ReadAll(File()), doc, error)) << "line " << error.line;
    const Key* key = doc.Find(u"HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings");
    ASSERT_NE(key, nullptr);
    // The value may be missing if the kill came when only the key had been saved.
    if (const NamedValue* blob = key->Find(u"Blob")) {
      EXPECT_TRUE(SameValue(blob->value, small) || SameValue(blob->value, large));
    }
  }
  // Each round's writer opens what the last kill left; a file set aside would show that one of
  // them found it damaged.
  EXPECT_TRUE(FilesStartingWith(Dir(), "kreuzlicht.reg.defekt-").empty());
}

}  // namespace
