#include "platform/regfile/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <thread>
#include <vector>

namespace regfile {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempInfix = ".tmp-";

fs::path DirectoryOf(const fs::path& file) {
  const fs::path dir = file.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

int Fail(int fd = -1) {
  const int error = errno ? errno : EIO;
  if (fd >= 0) ::close(fd);
  return error;
}

// The file a chain of symlinks at `file` ends at: `file` itself when it is no link, and the
// name the last link gives when that does not exist yet.
int ResolveLinks(const fs::path& file, fs::path& target) {
  fs::path at = file;
  // NOTE: the kernel follows at most 40 links in one path lookup and gives ELOOP beyond.
  for (int links = 0; links <= 40; ++links) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = at;
      return 0;
    }
    std::error_code ec;
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) return ec.value();
    at = next.is_absolute() ? next : DirectoryOf(at) / next;
  }
  return ELOOP;
}

int SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail();
  if (::fsync(fd) != 0) return Fail(fd);
  ::close(fd);
  return 0;
}

}  // namespace

ReadStatus ReadFileCapped(const fs::path& file, std::size_t cap, std::string& bytes, int& error) {
  bytes.clear();
  error = 0;
  // NOTE: opening a FIFO for reading blocks until a writer comes, and a device may block too;
  // without O_NONBLOCK the regular-file check below would never be reached.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return error == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = Fail(fd);
    return ReadStatus::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return ReadStatus::Failed;
  }
  // Read at most cap + 1 bytes whatever the size claims: the file may grow meanwhile.
  std::vector<char> buffer(64 * 1024);
  while (true) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Fail(fd);
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
    if (bytes.size() > cap) {
      ::close(fd);
      bytes.clear();
      return ReadStatus::TooLarge;
    }
  }
  ::close(fd);
  return ReadStatus::Ok;
}

int EnsureDirectory(const fs::path& dir) {
  fs::path partial;
  for (const auto& part : dir) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int ReplaceFileAtomically(const fs::path& file, std::string_view bytes) {
  fs::path target;
  if (const int error = ResolveLinks(file, target)) return error;
  // The directory would allow the rename, but a file the user may not write stays as it is.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) return errno;
  const fs::path dir = DirectoryOf(target);
  std::string name = (dir / target.filename()).string() + kTempInfix + "XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return Fail();
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  const auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(name.c_str());
    return error ? error : EIO;
  };
  // A file made by a save is private; one that exists keeps the mode its owner gave it.
  struct stat existing {};
  const mode_t mode = ::stat(target.c_str(), &existing) == 0 ? existing.st_mode & 0777 : 0600;
  if (::fchmod(fd, mode) != 0) return abandon(errno);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return abandon(errno);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return abandon(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(name.c_str());
    return error;
  }
  if (::rename(name.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(name.c_str());
    return error;
  }
  // NOTE: the rename is durable only once the directory entry itself reaches the disk.
  return SyncDirectory(dir);
}

void RemoveStaleTempFiles(const fs::path& file) {
  fs::path target;
  if (ResolveLinks(file, target) != 0) return;
  const std::string prefix = target.filename().string() + kTempInfix;
  std::error_code ec;
  for (fs::directory_iterator it(DirectoryOf(target), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) ::unlink(it->path().c_str());
  }
}

int MoveAside(const fs::path& file, fs::path& aside) {
  fs::path target;
  if (const int error = ResolveLinks(file, target)) return error;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = target.string() + ".defekt-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    aside = n == 1 ? base : base + "-" + std::to_string(n);
    struct stat st {};
    if (::lstat(aside.c_str(), &st) == 0) continue;  // never replace an earlier damaged file
    if (::rename(target.c_str(), aside.c_str()) != 0) return Fail();
    SyncDirectory(DirectoryOf(target));
    return 0;
  }
  return EEXIST;
}

FileLock::FileLock(const fs::path& lockFile, std::chrono::milliseconds wait) {
  // O_NONBLOCK: a FIFO in the lock file's place must not stop the program.
  fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
  // NOTE: flock works on a descriptor opened read-only, so an existing lock file on a
  // read-only file system still serialises the readers.
  if (fd_ < 0) fd_ = ::open(lockFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + wait;
  std::chrono::milliseconds pause(1);
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    const Clock::time_point now = Clock::now();
    if (held && now < deadline) {
      std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
      pause = std::min(pause * 2, std::chrono::milliseconds(50));
      continue;
    }
    busy_ = held;
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace regfile
