// The settings hive on a real file: keys, values, types, and what lands on disk.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>

#include <chrono>

#include "base/text.h"
#include "platform/regfile/file_hive.h"
#include "platform/regfile/reg_document.h"
#include "regfile_fixture.h"

namespace {

using namespace regfile;
using namespace regfile_test;

// Each test gets its own temporary directory and an empty report list. The hives capture the
// fixture through their callback, so a hive must not outlive the test body that made it.
class FileHiveTest : public ::testing::Test {
 protected:
  // Neither directory above the file exists at first, so a test that doesn't call Seed also
  // exercises the creation of the missing parents.
  fs::path File() const { return dir_.Path() / "config" / "kreuzlicht" / "kreuzlicht.reg"; }
  FileHive MakeHive() {
    return FileHive(File(), [this](const String& m) { reports_.push_back(m); });
  }
  // Replaces the whole file behind the hive's back, without taking its lock. The parent
  // directories come first because an ofstream doesn't create them.
  void Seed(const std::string& text) {
    fs::create_directories(File().parent_path());
    WriteAll(File(), text);
  }

  TempDir dir_;
  std::vector<String> reports_;
};

TEST_F(FileHiveTest, FirstOpenCreatesTheKeyInAPrivateFile) {
  FileHive hive = MakeHive();
  // Without the create flag a missing key gives handle 0, and merely looking must leave no file on
  // disk.
  EXPECT_EQ(hive.OpenKey(kSettings, false, kAll), 0u);
  EXPECT_FALSE(fs::exists(File()));

  const auto key = hive.OpenKey(kSettings, true, kAll);
  ASSERT_NE(key, 0u);
  platform::RegValue out;
  EXPECT_EQ(hive.QueryValue(key, u"Abstand", out), platform::QueryResult::Missing);
  hive.CloseKey(key);

  // A key without values is still written, with its header and a blank line after it. That keeps
  // the key present for the next load.
  EXPECT_EQ(ReadAll(File()),
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n\n");
  // Masking with 0777 strips the file type bits that st_mode also carries. The settings are
  // readable by their owner alone, and so is the directory made for them.
  struct stat st {};
  ASSERT_EQ(::stat(File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(File().parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The parent exists through its subkey; a sibling does not.
  EXPECT_NE(hive.OpenKey(u"software\\KREUZLICHT", false, kAll), 0u);
  // Handle 0 stands for two refusals here: a key that isn't stored, and, on the next line, a path
  // with an empty component, which is turned down even though creation was asked for.
  EXPECT_EQ(hive.OpenKey(u"Software\\Andere", false, kAll), 0u);
  EXPECT_EQ(hive.OpenKey(u"Software\\\\Kreuzlicht", true, kAll), 0u);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(FileHiveTest, ValuesKeepTheirTypeAndNamesIgnoreCase) {
  Seed(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n"
      "\"Color\"=dword:0000ff00\n"
      "\"Abstand\"=\"\"\n");
  FileHive hive = MakeHive();
  // The path differs in case from the stored header. The expected text below still has the stored
  // spelling and a single section, so this open must find the existing key and not add a second
  // one.
  const auto key = hive.OpenKey(u"SOFTWARE\\kreuzlicht\\settings", true, kAll);
  ASSERT_NE(key, 0u);
  platform::RegValue out;
  ASSERT_EQ(hive.QueryValue(key, u"color", out), platform::QueryResult::Ok);
  // dword:0000ff00 is held as the bytes 00 FF 00 00, lowest first, which is what Dword builds.
  EXPECT_TRUE(SameValue(out, Dword(0xFF00)));
  ASSERT_EQ(hive.QueryValue(key, u"ABSTAND", out), platform::QueryResult::Ok);
  EXPECT_TRUE(SameValue(out, Sz(u"")));

  // A write replaces the value whatever its type, under the name's first spelling.
  ASSERT_TRUE(hive.SetValue(key, u"COLOR", Sz(u"255")));
  // A new name goes after the existing ones, while the replaced Color stays in its first place.
  ASSERT_TRUE(hive.SetValue(key, u"ShortCut", Sz(u"Strg+Ä")));
  hive.CloseKey(key);
  EXPECT_EQ(ReadAll(File()),
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n"
            "\"Color\"=\"255\"\n"
            "\"Abstand\"=\"\"\n"
            "\"ShortCut\"=\"Strg+Ä\"\n\n");

  // A second hive has nothing in memory from the first, so these checks prove that the saved text
  // reads back, the umlaut included.
  FileHive other = MakeHive();
  const auto again = other.OpenKey(kSettings, false, kAll);
  ASSERT_EQ(other.QueryValue(again, u"shortcut", out), platform::QueryResult::Ok);
  EXPECT_TRUE(SameValue(out, Sz(u"Strg+Ä")));
  EXPECT_EQ(other.QueryValue(again, u"Color", out), platform::QueryResult::Ok);
  EXPECT_EQ(out.type, platform::REG_SZ_);
  // A name with a line break is refused with false.
  EXPECT_FALSE(other.SetValue(again, u"zwei\nZeilen", Sz(u"1")));
  // A closed handle finds nothing and writes nothing.
  other.CloseKey(again);
  EXPECT_EQ(other.QueryValue(again, u"Color", out), platform::QueryResult::Missing);
  EXPECT_FALSE(other.SetValue(again, u"Color", Sz(u"1")));
}

TEST_F(FileHiveTest, SavesThroughASymlinkReplaceItsTargetAndKeepTheLink) {
  const fs::path dotfiles = dir_.Path() / "dotfiles";
  const fs::path target = dotfiles / "kreuzlicht.reg";
  const fs::path between = File().parent_path() / "zwischen.reg";
  // Each case makes File() a link and then saves through it. The relative link is resolved from
  // the link's own directory, so two steps up from config/kreuzlicht lead to the temporary
  // directory and from there into dotfiles.
  struct LinkCase {
    const char* what;
    fs::path link;  // what File() points to
    bool chain;     // File() -> zwischen.reg -> target
    bool targetExists;
  } cases[] = {
      {"absolute link", target, false, true},
      {"relative link", "../../dotfiles/kreuzlicht.reg", false, true},
      {"chain of two links", "zwischen.reg", true, true},
      {"link to a file not made yet", target, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round starts from nothing. remove_all deletes a link and not what it points to, so the
    // target's directory has to be cleared separately.
    fs::remove_all(dotfiles);
    fs::remove_all(File().parent_path());
    fs::create_directories(dotfiles);
    fs::create_directories(File().parent_path());
    if (c.targetExists) {
      WriteAll(target,
               "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n"
               "\"Abstand\"=\"7\"\n");
    }
    // 0644 differs from the 0600 of a newly made file, so the permission check below can tell a
    // mode that was kept from one that was set afresh.
    if (c.targetExists) fs::permissions(target, fs::perms(0644));
    if (c.chain) fs::create_symlink(target, between);
    fs::create_symlink(c.link, File());

    FileHive hive = MakeHive();
    const auto key = hive.OpenKey(kSettings, true, kAll);
    platform::RegValue out;
    // With a dangling link the open still succeeds, but there is no old value to find.
    EXPECT_EQ(hive.QueryValue(key, u"Abstand", out) == platform::QueryResult::Ok, c.targetExists);
    ASSERT_TRUE(hive.SetValue(key, u"Balkenbreite", Sz(u"9")));

    ASSERT_TRUE(fs::is_symlink(File()));
    // read_symlink gives the text stored in the link, so a relative link rewritten as an absolute
    // one would fail here.
    EXPECT_EQ(fs::read_symlink(File()), c.link);
    // In the cases without a chain this path doesn't exist, and is_symlink then gives false.
    EXPECT_EQ(fs::is_symlink(between), c.chain);
    const std::string saved = ReadAll(target);
    EXPECT_NE(saved.find("\"Balkenbreite\"=\"9\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\"Abstand\"=\"7\"") != std::string::npos, c.targetExists) << saved;
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(c.targetExists ? 0644 : 0600));
    // A temporary file could be left beside the target or beside the link, so both directories are
    // searched.
    EXPECT_TRUE(FilesStartingWith(dotfiles, "kreuzlicht.reg.tmp-").empty());
    EXPECT_TRUE(FilesStartingWith(File().parent_path(), "kreuzlicht.reg.tmp-").empty());
    EXPECT_TRUE(reports_.empty());
  }
}

TEST_F(FileHiveTest, ASaveKeepsTheModeTheOwnerGaveTheFile) {
  // None of these modes is the 0600 given to a new file, so a save that fell back to it would
  // fail. The trace prints the mode in decimal: 0644 shows as 420.
  for (const fs::perms mode : {fs::perms(0644), fs::perms(0640), fs::perms(0604)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Seed(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n");
    fs::permissions(File(), mode);
    FileHive hive = MakeHive();
    const auto key = hive.OpenKey(kSettings, true, kAll);
    ASSERT_TRUE(hive.SetValue(key, u"Abstand", Sz(u"1")));
    EXPECT_EQ(fs::status(File()).permissions(), mode);
  }
}

TEST_F(FileHiveTest, AWriteTooLargeToReadBackIsRefused) {
  FileHive hive = MakeHive();
  const auto key = hive.OpenKey(kSettings, true, kAll);
  // A small value is saved first, so that there is real content for the refused write to leave
  // untouched.
  ASSERT_TRUE(hive.SetValue(key, u"Abstand", Sz(u"1")));
  const std::string before = ReadAll(File());
  // Written as hex, 400 000 bytes take about 1.2 MB: past what a load accepts.
  EXPECT_FALSE(
      hive.SetValue(key, u"Blob", {platform::REG_BINARY_, std::vector<std::uint8_t>(400000)}));
  EXPECT_EQ(ReadAll(File()), before);
  platform::RegValue out;
  // The refused value must be gone from memory too. If it stayed, it would show up here, and later
  // saves could carry it along. The refusal is told by the return value, without a report.
  EXPECT_EQ(hive.QueryValue(key, u"Blob", out), platform::QueryResult::Missing);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(FileHiveTest, EveryOpenSeesTheFileAsItIsNow) {
  FileHive hive = MakeHive();
  // The hive has now loaded an empty key. Seed then changes the file from outside, and the next
  // open must bring in the new value and not answer from what was loaded before.
  hive.CloseKey(hive.OpenKey(kSettings, true, kAll));
  Seed(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n"
      "\"Abstand\"=\"7\"\n");
  const auto key = hive.OpenKey(kSettings, true, kAll);
  platform::RegValue out;
  ASSERT_EQ(hive.QueryValue(key, u"Abstand", out), platform::QueryResult::Ok);
  EXPECT_TRUE(SameValue(out, Sz(u"7")));
}

TEST_F(FileHiveTest, HeldLockIsWaitedForABoundedTimeThenTheFileIsReadButNotWrittenAndThatSaidOnce) {
  const std::string stored =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings]\n"
      "\"Abstand\"=\"42\"\n\n";
  Seed(stored);
  // A second open file description of the lock file conflicts as another process would.
  const fs::path lockFile = File().string() + ".lock";
  // The lock belongs to the open file description, so closing the returned descriptor releases it.
  // LOCK_NB makes a lock that is unexpectedly taken fail at once and not hang the test. The lock
  // file's directory must already exist, which Seed has seen to.
  const auto holdLock = [&] {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
  };
  // Each wait for the held lock is cut to 50 ms, which keeps the test short.
  FileHive hive(
      File(), [this](const String& m) { reports_.push_back(m); }, std::chrono::milliseconds(50));
  const String notice = u"Die Einstellungsdatei „" + base::Utf8ToString(File().string()) +
                        u"“ ist von einem anderen Prozess gesperrt. Solange die Sperre besteht, "
                        u"werden Änderungen nicht gespeichert.";

  // The lock is taken before the first open, so that loading meets it as well as saving.
  int holder = holdLock();
  const auto key = hive.OpenKey(kSettings, true, kAll);
  ASSERT_NE(key, 0u);
  platform::RegValue out;
  // The stored values load all the same: nothing later stores defaults over them.
  ASSERT_EQ(hive.QueryValue(key, u"Abstand", out), platform::QueryResult::Ok);
  EXPECT_TRUE(SameValue(out, Sz(u"42")));
  EXPECT_FALSE(hive.SetValue(key, u"Abstand", Sz(u"5")));
  // A fresh open under the same held lock gives a handle too, but doesn't make the hive writable.
  EXPECT_FALSE(hive.SetValue(hive.OpenKey(kSettings, true, kAll), u"Balkenbreite", Sz(u"6")));
  // Two opens and two refused writes met the same lock, yet the user is told a single time.
  EXPECT_EQ(reports_, std::vector<String>{notice});
  EXPECT_EQ(ReadAll(File()), stored);

  // Once the lock is free the file is back; a lock held again is a new notice.
  ::close(holder);
  // The file is opened again with the lock free. The value is still 42, so the refused 5 was not
  // kept for a later save.
  const auto again = hive.OpenKey(kSettings, true, kAll);
  ASSERT_EQ(hive.QueryValue(again, u"Abstand", out), platform::QueryResult::Ok);
  EXPECT_TRUE(SameValue(out, Sz(u"42")));
  EXPECT_TRUE(hive.SetValue(again, u"Abstand", Sz(u"5")));
  EXPECT_NE(ReadAll(File()).find("\"Abstand\"=\"5\""), std::string::npos);
  holder = holdLock();
  // The handle was opened while the lock was free, so this shows that a save takes the lock itself
  // and doesn't rely on the open having had it. The successful write in between makes this a new
  // notice.
  EXPECT_FALSE(hive.SetValue(again, u"Abstand", Sz(u"6")));
  EXPECT_EQ(reports_, (std::vector<String>{notice, notice}));
  ::close(holder);
}

TEST_F(FileHiveTest, TwoInstancesOnOneFileKeepBothWrites) {
  FileHive first = MakeHive();
  FileHive second = MakeHive();
  // Both handles are opened before either hive writes, so each starts from a view without the
  // other's values. A save that wrote out just that view would drop them.
  const auto a = first.OpenKey(kSettings, true, kAll);
  const auto b = second.OpenKey(kSettings, true, kAll);
  ASSERT_TRUE(first.SetValue(a, u"Abstand", Sz(u"1")));
  ASSERT_TRUE(second.SetValue(b, u"Balkenbreite", Sz(u"2")));
  // The first hive writes again through its old handle, after the second has added Balkenbreite,
  // so it must take in that change as well.
  ASSERT_TRUE(first.SetValue(a, u"Color", Sz(u"3")));

  // The file is parsed and its values counted, so the test doesn't depend on the order in which
  // the two hives' values end up.
  Document doc;
  ParseError error;
  ASSERT_TRUE(ParseDocument(ReadAll(File()), doc, error));
  const Key* key = doc.Find(u"HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->Values().size(), 3u);
}

TEST_F(FileHiveTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kWrites = 40;
  // The key is created before the fork, so both children start with an existing file. The
  // temporary hive is gone by the end of this statement, and the children inherit no open hive.
  FileHive(File(), nullptr).OpenKey(kSettings, true, kAll);
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    // The child must leave through _exit. Returning would run the fixture's cleanup and delete the
    // directory that the parent and the other child still use.
    if (children[c] == 0) {
      // What counts is that no write is lost; each save's fsync can take seconds on a busy
      // disk, so a writer waits for the lock as long as it must.
      FileHive hive(File(), nullptr, std::chrono::minutes(1));
      bool ok = true;
      for (int i = 0; i < kWrites; ++i) {
        const auto key = hive.OpenKey(kSettings, true, kAll);
        // Two digits give each write its own name: i = 27 in the first child makes a27, in the
        // second b27. As no name repeats, a lost write shows as a missing value.
        const String name = (c == 0 ? u"a" : u"b") + base::String(1, char16_t(u'0' + i / 10)) +
                            base::String(1, char16_t(u'0' + i % 10));
        // After the first failure the short circuit skips further writes, and the child reports it
        // through its exit code.
        ok = ok && key != 0 && hive.SetValue(key, name, Sz(u"x"));
        hive.CloseKey(key);
      }
      ::_exit(ok ? 0 : 1);
    }
  }
  // Both children must have ended before the file is read. A child killed by a signal fails the
  // WIFEXITED check and isn't taken for a success.
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Document doc;
  ParseError error;
  ASSERT_TRUE(ParseDocument(ReadAll(File()), doc, error));
  // Two writers with 40 names each must leave 80 values.
  EXPECT_EQ(doc.Find(u"HKEY_CURRENT_USER\\Software\\Kreuzlicht\\Settings")->Values().size(),
            2u * kWrites);
}

}  // namespace
