/*
 * Serves registry-style keys and values from one settings file that several instances may share.
 * OpenKey loads the file into document_, and QueryValue reads from that copy alone. SetValue takes
 * the lock, loads the file afresh, changes one value, replaces the file and only then adopts the
 * result as document_. Two flags limit writing: lockBusy_ lasts while another process holds the
 * lock, savesRefused_ for the rest of the object's life. Messages are queued under the lock and
 * delivered after its release.
 */
#include "platform/regfile/file_hive.h"

#include "base/text.h"
#include "platform/regfile/file_io.h"

namespace regfile {

namespace {

constexpr char16_t kRoot[] = u"HKEY_CURRENT_USER";

String Quoted(const std::filesystem::path& path) {
  String quoted = u"„";
  quoted += base::Utf8ToString(path.string());
  quoted += u"“";
  return quoted;
}

}  // namespace

FileHive::FileHive(std::filesystem::path file, Reporter report, std::chrono::milliseconds lockWait)
    : file_(std::move(file)), report_(std::move(report)), lockWait_(lockWait) {
  // The lock has its own file because a save replaces the settings file: a lock on that would stay
  // with the replaced one. The suffix is appended to the name, so "a.txt" gives "a.txt.lock" in
  // the same directory.
  lockFile_ = file_;
  lockFile_ += ".lock";
}

platform::KeyHandle FileHive::OpenKey(const base::String& path, bool create, std::uint32_t access) {
  try {
    return OpenKeyUnsafe(path, create, access);
  } catch (...) {
    // Exceptions end here, and 0 stands for a key that did not open.
    return 0;
  }
}

void FileHive::CloseKey(platform::KeyHandle key) { keys_.erase(key); }

platform::QueryResult FileHive::QueryValue(platform::KeyHandle key, const base::String& name,
                                           platform::RegValue& out) {
  try {
    const auto open = keys_.find(key);
    if (open == keys_.end()) return platform::QueryResult::Missing;
    // The handle stores a path and looks it up each time, because loads and saves replace
    // document_ as a whole and would leave a stored Key pointer dangling. A value another instance
    // writes later shows up only after the next OpenKey or successful SetValue.
    const Key* k = document_.Find(open->second.path);
    const NamedValue* value = k ? k->Find(name) : nullptr;
    if (!value) return platform::QueryResult::Missing;
    out = value->value;
    return platform::QueryResult::Ok;
  } catch (...) {
    return platform::QueryResult::Failed;  // out of memory copying the data
  }
}

bool FileHive::SetValue(platform::KeyHandle key, const base::String& name,
                        const platform::RegValue& value) {
  try {
    return SetValueUnsafe(key, name, value);
  } catch (...) {
    return false;
  }
}

platform::KeyHandle FileHive::OpenKeyUnsafe(const base::String& path, bool create,
                                            std::uint32_t access) {
  // An empty path means the root itself; "A\B" becomes "HKEY_CURRENT_USER\A\B".
  const String full = path.empty() ? String(kRoot) : kRoot + (u'\\' + path);
  if (!IsValidKeyPath(full)) return 0;
  // Must come before Lock, as the lock file lies in the same directory.
  if (create) EnsureDirectory(file_.parent_path());
  bool exists = true;
  {
    // The inner block ends the lock before DeliverReport. A message box may stay open for minutes,
    // and other instances would be shut out for as long.
    const FileLock lock = Lock();
    if (!Locked(lock)) {
      // Saves replace the file in one step, so it can be read without the lock: the stored
      // values load, and nothing is stored over them. A key to be created opens in memory
      // only, so that a write through it is refused visibly.
      Peek(document_);
      exists = create || path.empty() || document_.Exists(full);
    } else {
      Load(document_);
      if (!path.empty() && !document_.Exists(full)) {
        exists = create;
        if (create) {
          document_.Insert(full);
          // A failed save still opens the key as it is in memory: the write that follows is
          // then refused visibly instead of being skipped.
          Save(document_);
        }
      }
    }
  }
  DeliverReport();
  if (!exists) return 0;
  // Write access is fixed per handle: one opened without KEY_SET_VALUE_ has its SetValue calls
  // refused, even if another handle to the same key may write.
  keys_.emplace(nextKey_, OpenedKey{full, (access & platform::KEY_SET_VALUE_) != 0});
  return nextKey_++;
}

bool FileHive::SetValueUnsafe(platform::KeyHandle key, const base::String& name,
                              const platform::RegValue& value) {
  const auto open = keys_.find(key);
  if (open == keys_.end() || !open->second.writable || savesRefused_ || !IsValidValueName(name))
    return false;
  EnsureDirectory(file_.parent_path());
  // The change is made on a separate document, so a failed save leaves document_ without the new
  // value and reads do not return something that was not stored.
  Document document;
  bool saved = false;
  {
    const FileLock lock = Lock();
    if (Locked(lock)) {
      Load(document);  // another instance may have written since this key was opened
      // Insert comes first because the file just loaded need not contain the key: it may have been
      // moved aside or changed since the open.
      document.Insert(open->second.path).Set(name, value);
      saved = Save(document);
    }
  }
  DeliverReport();
  if (saved) document_ = std::move(document);
  return saved;
}

FileLock FileHive::Lock() const {
  // The full wait is spent only until the lock is first found busy. After that each attempt gives
  // up at once, so a lock held for long does not stall every access.
  return FileLock(lockFile_, lockBusy_ ? std::chrono::milliseconds(0) : lockWait_);
}

bool FileHive::Locked(const FileLock& lock) {
  if (!lock.Busy()) {
    lockBusy_ = false;
    return true;
  }
  // Reported once per busy spell. Getting the lock resets the flag, so a later spell waits and
  // reports again.
  if (!lockBusy_) {
    Report(u"Die Einstellungsdatei " + Quoted(file_) +
           u" ist von einem anderen Prozess gesperrt. Solange die Sperre besteht, werden "
           u"Änderungen nicht gespeichert.");
  }
  lockBusy_ = true;
  return false;
}

// Call only with the lock held, since a damaged file is moved away from here. A missing file is no
// error: it gives an empty document, as on a first start.
void FileHive::Load(Document& out) {
  out = Document();
  std::string bytes;
  int error = 0;
  switch (ReadFileCapped(file_, kMaxFileBytes, bytes, error)) {
    case ReadStatus::Missing: return;
    case ReadStatus::TooLarge: Damaged({0, u"größer als 1 MiB"}); return;
    case ReadStatus::Failed:
      // An unreadable file may still hold good settings, so saving stops rather than overwrite
      // them. The flag also keeps later loads from repeating the message.
      if (!savesRefused_) {
        savesRefused_ = true;
        Report(u"Die Einstellungsdatei " + Quoted(file_) +
               u" kann nicht gelesen werden. Es gelten die Standardwerte; Änderungen werden in "
               u"dieser Sitzung nicht gespeichert.");
      }
      return;
    case ReadStatus::Ok: break;
  }
  ParseError parseError;
  if (!ParseDocument(bytes, out, parseError)) Damaged(parseError);
}

// Reads without the lock, so it changes neither the file nor the flags and reports nothing.
// Whatever goes wrong, out ends up empty.
void FileHive::Peek(Document& out) const {
  out = Document();
  std::string bytes;
  int error = 0;
  if (ReadFileCapped(file_, kMaxFileBytes, bytes, error) != ReadStatus::Ok) return;
  ParseError parseError;
  if (!ParseDocument(bytes, out, parseError)) out = Document();  // reported once it is ours
}

void FileHive::Damaged(const ParseError& error) {
  if (savesRefused_) return;  // already reported; the file stays where it is
  const String where = error.line > 0 ? u"Zeile " + base::Utf8ToString(std::to_string(error.line)) +
                                            u": " + error.reason
                                      : error.reason;
  std::filesystem::path aside;
  // Once the damaged file is out of the way, saving goes on into a new one. If the move fails,
  // savesRefused_ protects the file from being overwritten.
  if (MoveAside(file_, aside) == 0) {
    Report(u"Die Einstellungsdatei " + Quoted(file_) + u" ist beschädigt (" + where +
           u") und wurde nach " + Quoted(aside) + u" verschoben. Es gelten die Standardwerte.");
    return;
  }
  savesRefused_ = true;
  Report(u"Die Einstellungsdatei " + Quoted(file_) + u" ist beschädigt (" + where +
         u") und konnte nicht beiseitegelegt werden. Es gelten die Standardwerte; Änderungen "
         u"werden in dieser Sitzung nicht gespeichert.");
}

bool FileHive::Save(const Document& document) {
  if (savesRefused_) return false;
  const std::string text = SerializeDocument(document);
  if (text.size() > kMaxFileBytes) return false;  // it could not be read back
  // Both callers hold the lock, so no other instance that honours it is in the middle of a save
  // whose temporary file would be removed here.
  RemoveStaleTempFiles(file_);
  return ReplaceFileAtomically(file_, text) == 0;
}

// Keeps one message; a second before delivery replaces the first.
void FileHive::Report(const base::String& message) { pendingReport_ = message; }

void FileHive::DeliverReport() {
  if (pendingReport_.empty()) return;
  // Taken out and cleared before the call, because the reporter may run an event loop that comes
  // back into this object and would deliver the message again.
  const String message = std::move(pendingReport_);
  pendingReport_.clear();
  if (!report_) return;
  try {
    report_(message);
  } catch (...) {
  }
}

}  // namespace regfile
