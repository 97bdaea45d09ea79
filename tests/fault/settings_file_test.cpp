// The program with its real settings file: a refused save is reported and keeps the old values;
// a damaged file is reported and kept aside, and one that cannot be read or is locked by another
// process is reported; the program then starts with its defaults.
#include <gtest/gtest.h>

#include <sys/file.h>

#include <chrono>
#include <memory>

#include "../unit/fixture.h"
#include "../unit/regfile/regfile_fixture.h"
#include "base/text.h"
#include "platform/regfile/file_hive.h"

using regfile_test::TempDir;
namespace fs = std::filesystem;

namespace {

// Abstand is 30 here while the program's default is 100, so one look at FAbstand tells whether a
// test got the stored values or the defaults.
const char kStoredFile[] =
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n"
    "\"Abstand\"=\"30\"\n\"Balkenbreite\"=\"20\"\n\"Color\"=\"255\"\n"
    "\"TrackBar\"=\"10\"\n\"ShortCut\"=\"Umsch+F5\"\n";

}  // namespace

class SettingsFileTest : public ProgramTest {
 protected:
  SettingsFileTest()
      : configDir(temp.Path() / "kreuzlicht"),
        file(configDir / "kreuzlicht.reg"),
        // A short wait for a held lock keeps the lock test quick.
        hive(
            file, [this](const base::String& text) { np->ShowMessageBox(u"Kreuzlicht", text); },
            std::chrono::milliseconds(200)) {
    fs::create_directories(configDir);
    // Must be set before Start(), which already loads the settings and writes them back. That is
    // why the constructor leaves calling Start() to each test, after it has prepared the file.
    np->hive = &hive;
  }
  void Apply() { np->FindControl(u"Button1")->Click(); }
  // Compares in UTF-8 because the callers build the expected part from file.string().
  bool MessageMentions(const std::string& part) const {
    for (const auto& m : np->messages)
      if (base::StringToUtf8(m).find(part) != std::string::npos) return true;
    return false;
  }

  // The order matters: members are initialised as declared, configDir is built from temp, file
  // from configDir and hive from file. On destruction the hive goes first, while its directory
  // still exists.
  TempDir temp;
  fs::path configDir;
  fs::path file;
  regfile::FileHive hive;
};

TEST_F(SettingsFileTest, ReadOnlyDirectoryReportsTheRefusedWriteAndKeepsTheOldValues) {
  regfile_test::WriteAll(file, kStoredFile);
  // The file has to be written before this, as afterwards nothing can be created in the directory.
  if (!temp.MakeReadOnly(configDir)) GTEST_SKIP() << "cannot make a directory read-only here";
  Start();
  EXPECT_EQ(FormM->FAbstand, 30);  // loading needs no write
  // One message, although the file holds five values: after the refusal for Abstand no further one
  // is reported.
  EXPECT_EQ(np->messages,
            std::vector<platform::String>{u"Fehler beim Setzen der Daten für 'Abstand'"});
  np->FindControl(u"edtAbstand")->Type(u"99");
  Apply();
  // One message from Start() and one from Apply().
  EXPECT_EQ(np->messages.size(), 2u);
  EXPECT_EQ(regfile_test::ReadAll(file), kStoredFile);
}

TEST_F(SettingsFileTest, FullDiskReportsTheRefusedWriteAndKeepsTheOldValues) {
  if (!temp.MountTinyDisk(configDir, 64 * 1024)) GTEST_SKIP() << "cannot mount a tmpfs here";
  regfile_test::WriteAll(file, kStoredFile);
  {
    // Fill what is left of the disk.
    std::ofstream filler(configDir / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    // 64 blocks of 4096 bytes are 256 KiB, four times the disk's size, so a write fails and ends
    // the loop early. The settings file is already on the disk by then and keeps its content.
    for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) {
    }
  }
  Start();
  EXPECT_EQ(FormM->FAbstand, 30);
  ASSERT_FALSE(np->messages.empty());
  EXPECT_EQ(np->messages[0], u"Fehler beim Setzen der Daten für 'Abstand'");
  EXPECT_EQ(regfile_test::ReadAll(file), kStoredFile);
}

TEST_F(SettingsFileTest, FifoAsSettingsFileGivesTheNoticeAndTheProgramStartsWithDefaults) {
  const fs::path fifo = temp.Path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, file);  // a FIFO itself blocks the same way; the link shows both
  // That Start() returns at all is part of the check: a plain blocking open of a FIFO for reading
  // waits until somebody opens it for writing.
  Start();
  ASSERT_FALSE(np->messages.empty());
  EXPECT_TRUE(MessageMentions("„" + file.string() + "“ kann nicht gelesen werden"));
  EXPECT_EQ(FormM->FAbstand, 100);
  EXPECT_TRUE(FormSettings->Visible());
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(SettingsFileTest, LockHeldByAnotherProcessGivesDefaultsOneNoticeAndARefusedWrite) {
  regfile_test::WriteAll(file, kStoredFile);
  // The child reports through ready that it holds the lock; closing the write end of release tells
  // it to let go. Each side closes the ends it does not use, otherwise end of file would never
  // arrive.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    // The lock is taken on a file beside the settings file, named kreuzlicht.reg.lock, not on the
    // settings file itself.
    const int fd = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    (void)!::write(ready[1], "x", 1);
    char c;
    (void)!::read(release[0], &c, 1);  // holds the lock until the test closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c;
  // A child that failed to get the lock exits without writing, so read returns 0 and the test
  // stops here instead of running without a lock.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);

  Start();
  // The notice about the lock comes from reading, the second message from the write that Start()
  // attempts.
  ASSERT_EQ(np->messages.size(), 2u);
  EXPECT_TRUE(MessageMentions("„" + file.string() + "“ ist von einem anderen Prozess gesperrt"));
  EXPECT_EQ(np->messages[1], u"Fehler beim Setzen der Daten für 'Abstand'");
  EXPECT_EQ(FormM->FAbstand, 30);  // the stored values, read without the lock
  EXPECT_TRUE(FormSettings->Visible());
  EXPECT_EQ(regfile_test::ReadAll(file), kStoredFile);

  // Once the other process lets go, "Übernehmen" stores again.
  ::close(release[1]);
  // The lock lasts until the child's descriptor is closed at its exit, so the test waits for that
  // exit before it saves again.
  ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
  np->messages.clear();
  np->FindControl(u"edtAbstand")->Type(u"99");
  Apply();
  EXPECT_TRUE(np->messages.empty());
  EXPECT_NE(regfile_test::ReadAll(file).find("\"Abstand\"=\"99\""), std::string::npos);
}

struct DamagedCase {
  const char* what;
  std::string bytes;
};

// GoogleTest prints parameters through this function; without it a failure would dump the raw
// struct instead of the case's name.
inline void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.what; }

class DamagedFileTest : public SettingsFileTest,
                        public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, IsReportedKeptAsideAndTheProgramStartsWithDefaults) {
  regfile_test::WriteAll(file, GetParam().bytes);
  Start();
  // Exactly one message: after the notice about the damaged file, writing the defaults has to
  // succeed without a further one.
  ASSERT_EQ(np->messages.size(), 1u) << GetParam().what;
  EXPECT_TRUE(MessageMentions(file.string()));
  EXPECT_EQ(FormM->FAbstand, 100);
  EXPECT_TRUE(FormSettings->Visible());
  // The damaged file is kept beside, byte for byte; a fresh one holds the defaults.
  bool keptAside = false;
  // The name of the copy is not fixed, only its prefix. The lock file shares that prefix and is
  // left out; the content comparison then makes sure that the copy is complete.
  for (const auto& entry : fs::directory_iterator(configDir))
    if (entry.path() != file && entry.path().filename().string().starts_with("kreuzlicht.reg.") &&
        entry.path().extension() != ".lock" &&
        regfile_test::ReadAll(entry.path()) == GetParam().bytes)
      keptAside = true;
  EXPECT_TRUE(keptAside);
  EXPECT_NE(regfile_test::ReadAll(file).find("\"Abstand\"=\"100\""), std::string::npos);
}

namespace {

std::string Header() { return "Windows Registry Editor Version 5.00\n\n"; }

// 5000 nested levels in one line of about 10000 characters, far shorter than the 300000 of the
// long line case, so that depth is what stands out.
std::string DeepKey() {
  std::string key = "[HKEY_CURRENT_USER";
  for (int i = 0; i < 5000; ++i) key += "\\k";
  return Header() + key + "]\n\"A\"=\"1\"\n";
}

}  // namespace

// The syntax case lacks the key's closing bracket. The NUL case passes its length, 16, because a
// string built from the bare literal would end at the first NUL, after 12 bytes. In the UTF-8 case
// C3 demands a continuation byte, which 28 is not, and FF occurs in no valid sequence.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(
        DamagedCase{"syntax", Header() + "[HKEY_CURRENT_USER\\Software\n\"Abstand\"=30\n"},
        DamagedCase{"ten megabytes",
                    Header() +
                        "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n\"Abstand\"=\"" +
                        std::string(10 << 20, '1') + "\"\n"},
        DamagedCase{"NUL bytes", Header() + std::string("\"Abstand\"=\"1\0\0\"\n", 16)},
        DamagedCase{"invalid UTF-8",
                    Header() + "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n\"Abstand\"="
                               "\"\xC3\x28\xFF\"\n"},
        DamagedCase{"very long line", Header() + ";" + std::string(300000, 'x') + "\n"},
        DamagedCase{"deeply nested key", DeepKey()}));
