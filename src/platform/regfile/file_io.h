// The file operations behind the settings store: capped reads, atomic replacement, the lock
// that serialises load-modify-save between processes, and moving a damaged file aside.
// Errors come back as errno values (0 = success); nothing here throws.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace regfile {

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

// Reads the whole file if it holds at most `cap` bytes. Anything but a regular file (a FIFO, a
// device, a directory; also behind a symlink) fails at once, without blocking.
ReadStatus ReadFileCapped(const std::filesystem::path& file, std::size_t cap, std::string& bytes,
                          int& error);

// Creates the directory and any missing parents with mode 0700.
int EnsureDirectory(const std::filesystem::path& dir);

// Replaces `file` with `bytes` (mode 0600) so that a crash at any point leaves either the old or
// the new content: temp file in the same directory, fsync, rename, fsync of the directory.
// When `file` is a symlink (as dotfile managers make them), the file it ends at is replaced
// and the link stays; a link to a name that does not exist yet creates that file. A file the
// user may not write is never replaced (EACCES, or EROFS on a read-only file system).
int ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Removes temp files a killed writer of `file` (or of its link's target) left behind. Call it
// only under FileLock.
void RemoveStaleTempFiles(const std::filesystem::path& file);

// Renames `file` (the file its symlinks end at) to "<file>.defekt-YYYYMMDD-HHMMSS" (a counter
// is added if that exists). A link stays and leads to the fresh file of the next save.
int MoveAside(const std::filesystem::path& file, std::filesystem::path& aside);

// An exclusive advisory lock (flock) on a sibling lock file, held for the object's lifetime.
// Without a lock file (read-only or missing directory) it holds nothing and says so. While
// another process holds the lock it waits up to `wait` (zero: one try), then gives up: Busy().
class FileLock {
 public:
  FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds wait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }
  bool Busy() const { return busy_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
};

}  // namespace regfile
