// The current user's settings hive on Linux: one file in the regedit text format. Every open
// reads the file afresh and every change is a locked load-modify-save with an atomic replace,
// so several instances of the program share the file without losing each other's writes.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/platform.h"
#include "platform/regfile/file_io.h"
#include "platform/regfile/reg_document.h"

namespace regfile {

class FileHive final : public platform::RegistryHive {
 public:
  // report() receives the German notice when the file turns out damaged or unreadable.
  using Reporter = std::function<void(const base::String& message)>;
  // How long an operation waits while another process holds the file's lock; then it goes on
  // without the file (reads give their defaults, writes are refused) and says so once.
  static constexpr std::chrono::milliseconds kLockWait{3000};
  FileHive(std::filesystem::path file, Reporter report,
           std::chrono::milliseconds lockWait = kLockWait);

  platform::KeyHandle OpenKey(const base::String& path, bool create, std::uint32_t access) override;
  void CloseKey(platform::KeyHandle key) override;
  platform::QueryResult QueryValue(platform::KeyHandle key, const base::String& name,
                                   platform::RegValue& out) override;
  bool SetValue(platform::KeyHandle key, const base::String& name,
                const platform::RegValue& value) override;

 private:
  platform::KeyHandle OpenKeyUnsafe(const base::String& path, bool create, std::uint32_t access);
  bool SetValueUnsafe(platform::KeyHandle key, const base::String& name,
                      const platform::RegValue& value);
  // The file's lock, after the wait (a single try while the last wait ran out).
  FileLock Lock() const;
  // False when another process held the lock through the whole wait.
  bool Locked(const FileLock& lock);
  // Reads the file into `out` (empty when missing or damaged); call with the lock held.
  void Load(Document& out);
  // Reads the file into `out` without the lock and without touching it (empty when missing,
  // unreadable or damaged).
  void Peek(Document& out) const;
  void Damaged(const ParseError& error);
  bool Save(const Document& document);
  // Notices wait until the lock is released: report() may show a modal box, and a second
  // instance must not be kept waiting behind it.
  void Report(const base::String& message);
  void DeliverReport();

  std::filesystem::path file_;
  std::filesystem::path lockFile_;
  Reporter report_;
  std::chrono::milliseconds lockWait_;
  Document document_;  // as last read or written
  struct OpenedKey {
    base::String path;  // in full, from the root
    bool writable;      // opened with KEY_SET_VALUE_
  };
  std::map<platform::KeyHandle, OpenedKey> keys_;
  platform::KeyHandle nextKey_ = 1;
  base::String pendingReport_;
  bool savesRefused_ = false;  // the file could be neither read nor moved aside: keep it intact
  // The last wait for the lock ran out: later operations try once, without waiting, and the
  // notice is not repeated until the lock has been had again.
  bool lockBusy_ = false;
};

// $XDG_CONFIG_HOME/kreuzlicht/kreuzlicht.reg, else $HOME/.config/kreuzlicht/kreuzlicht.reg.
std::filesystem::path DefaultHivePath();

}  // namespace regfile
