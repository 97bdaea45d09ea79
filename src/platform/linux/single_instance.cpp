// The display's lock (flock on a file) and the socket beside it, in a directory of the user's
// own; the second start's question and its deadline.
#include "platform/linux/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/linux/instance_protocol.h"

namespace linuxentry {
namespace {

using Clock = std::chrono::steady_clock;

std::string Sanitized(const std::string& text) {
  std::string out;
  for (char c : text) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
  return out;
}

// False when the path does not fit a socket address.
bool Address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool Ours(const struct stat& st) { return st.st_uid == geteuid(); }

// Only a directory of the user's own that nobody else may write in: elsewhere another user
// could hold the lock, answer for us or plant links where our files go.
bool TrustedDirectory(const std::string& dir) {
  struct stat st {};
  return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && Ours(st) &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A socket of the user's own at path, or nothing there at all (missing is true then).
bool OurSocketOrNothing(const std::string& path, bool& missing) {
  struct stat st {};
  missing = lstat(path.c_str(), &st) != 0 && errno == ENOENT;
  return missing || (S_ISSOCK(st.st_mode) && Ours(st));
}

// The directories the lock may go to, best first: the session's runtime directory, then a
// private one under the temporary directory (made on the way when it is missing).
std::vector<std::string> CandidateDirectories(const std::string& runtimeDir) {
  std::vector<std::string> dirs;
  if (!runtimeDir.empty() && runtimeDir.front() == '/') dirs.push_back(runtimeDir);
  const char* tmp = std::getenv("TMPDIR");
  const std::string tmpDir = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  dirs.push_back(tmpDir + "/kreuzlicht-" + std::to_string(geteuid()));
  return dirs;
}

// The first copy's socket goes when the program ends, however it ends but killed: exit from
// anywhere, or the return from main.
std::array<char, sizeof(sockaddr_un::sun_path)> gOwnSocket{};

void RemoveOwnSocket() {
  if (gOwnSocket[0] != '\0') unlink(gOwnSocket.data());
}

enum class Outcome { Unusable, Claimed, Held };

// Takes the display's lock in dir: Claimed (claim has the lock and the socket's path), Held
// (another copy has it; claim has its socket's path), or Unusable (not a place of ours).
Outcome TryDirectory(const std::string& dir, const std::string& displayKey, InstanceClaim& claim) {
  const std::string base = dir + "/kreuzlicht-" + displayKey;
  sockaddr_un address;
  if (!Address(base + ".socket", address) || !TrustedDirectory(dir)) return Outcome::Unusable;
  const int lockFd =
      open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lockFd < 0) return Outcome::Unusable;
  struct stat st {};
  if (fstat(lockFd, &st) != 0 || !S_ISREG(st.st_mode) || !Ours(st)) {
    close(lockFd);
    return Outcome::Unusable;
  }
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(lockFd);
    if (error != EWOULDBLOCK) return Outcome::Unusable;
    claim.first = false;
    claim.socketPath = address.sun_path;
    return Outcome::Held;
  }
  // Whatever socket is there was left by a copy that ended without removing it; anything else
  // there is not ours to remove.
  bool missing = false;
  if (!OurSocketOrNothing(address.sun_path, missing)) {
    close(lockFd);
    return Outcome::Unusable;
  }
  claim.lockFd = lockFd;
  claim.socketPath = address.sun_path;
  return Outcome::Claimed;
}

// A connection to the copy that listens in dir, or -1 when none does there. Only looks: a lock
// taken here, even for a moment, would turn away a copy starting with this place as its best.
int ConnectToCopyIn(const std::string& dir, const std::string& displayKey, std::string& path) {
  path = dir + "/kreuzlicht-" + displayKey + ".socket";
  sockaddr_un address;
  bool missing = false;
  if (!Address(path, address) || !TrustedDirectory(dir) ||
      !OurSocketOrNothing(address.sun_path, missing) || missing)
    return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // NOTE: a socket left by a copy that ended refuses the connection.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void Listen(InstanceClaim& claim) {
  sockaddr_un address;
  if (!Address(claim.socketPath, address)) return;
  unlink(address.sun_path);
  claim.listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (claim.listenFd < 0) return;
  if (bind(claim.listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(claim.listenFd, 16) != 0) {
    close(claim.listenFd);
    claim.listenFd = -1;
    return;
  }
  std::memcpy(gOwnSocket.data(), address.sun_path, sizeof address.sun_path);
  static const bool registered = std::atexit(RemoveOwnSocket) == 0;
  (void)registered;
}

enum class Reply { Shown, Closed, Silent };

// Sends the request and waits for the answer until deadline. Closed: the copy hung up without
// one (it was busy with other requests, or ending).
Reply Exchange(int fd, std::string_view request, Clock::time_point deadline) {
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(request.size()))
    return Reply::Closed;
  std::string answer;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Reply::Silent;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return Reply::Silent;
    std::array<char, 16> buffer{};
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return Reply::Closed;
    answer.append(buffer.data(), static_cast<std::size_t>(got));
    if (answer.size() >= sizeof kShownAnswer - 1)
      return answer == kShownAnswer ? Reply::Shown : Reply::Closed;
  }
}

}  // namespace

std::string DisplayKey(const std::string& waylandDisplay, const std::string& x11Display,
                       const std::string& runtimeDir) {
  if (!waylandDisplay.empty()) {
    // A full path into the runtime directory names the same socket as its bare name.
    std::string name = waylandDisplay;
    const std::string prefix = runtimeDir + "/";
    if (!runtimeDir.empty() && name.starts_with(prefix)) name.erase(0, prefix.size());
    return "wayland-" + Sanitized(name);
  }
  const std::string& display = x11Display;
  // The server's socket as a path (".../X1") is display 1 of this machine.
  if (display.starts_with('/')) {
    const std::string name = display.substr(display.rfind('/') + 1);
    if (name.size() > 1 && name[0] == 'X') return "x-" + Sanitized(name.substr(1));
    return "x-" + Sanitized(display);
  }
  // [protocol/]host:number[.screen]: the screen number goes, and every name of this machine
  // is no host at all.
  const auto colon = display.rfind(':');
  if (colon == std::string::npos) return "x-" + Sanitized(display);
  std::string host = display.substr(0, colon);
  std::string number = display.substr(colon + 1);
  if (const auto dot = number.find('.'); dot != std::string::npos) number.resize(dot);
  if (const auto slash = host.find('/'); slash != std::string::npos) host.erase(0, slash + 1);
  std::array<char, 256> self{};
  if (gethostname(self.data(), self.size() - 1) != 0) self[0] = '\0';
  const bool local = host.empty() || host == "unix" || host == "localhost" || host == "127.0.0.1" ||
                     host == self.data();
  return local ? "x-" + Sanitized(number) : "x-" + Sanitized(host) + "-" + Sanitized(number);
}

InstanceClaim ClaimDisplay(const std::string& runtimeDir, const std::string& displayKey) {
  InstanceClaim claim;
  // Every place is looked at: a copy may have started in one that was not usable for this
  // start (Qt makes a missing XDG_RUNTIME_DIR, and mends its mode, once it runs).
  for (const std::string& dir : CandidateDirectories(runtimeDir)) {
    if (claim.lockFd >= 0) {
      // A better place is taken: a copy here is asked for, never its lock, which another
      // session's start may be taking at this moment.
      std::string path;
      const int fd = ConnectToCopyIn(dir, displayKey, path);
      if (fd < 0) continue;
      const bool ours = PeerIsUs(fd);
      close(fd);
      if (!ours) continue;
      close(claim.lockFd);
      InstanceClaim held;
      held.first = false;
      held.socketPath = path;
      return held;
    }
    // The private one is made only when it is needed. NOTE: mkdir does not follow a link
    // planted in its place, and fails on anything there.
    if (dir != runtimeDir) mkdir(dir.c_str(), 0700);
    InstanceClaim here;
    const Outcome outcome = TryDirectory(dir, displayKey, here);
    if (outcome == Outcome::Held) return here;
    if (outcome == Outcome::Claimed) claim = here;
  }
  if (claim.lockFd >= 0) Listen(claim);
  return claim;  // no lock to be had anywhere: run rather than refuse to start
}

bool AskRunningCopy(const InstanceClaim& claim) {
  sockaddr_un address;
  if (!Address(claim.socketPath, address)) return false;
  // The first copy binds its socket right after it took the lock; it may be between the two,
  // its backlog may be full, or it may turn requests away while it reads others.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  for (;;) {
    bool missing = false;
    if (OurSocketOrNothing(claim.socketPath, missing) && !missing) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (fd < 0) return false;
      // NOTE: a Unix socket connects at once or fails; a full backlog fails with EAGAIN.
      if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        if (!PeerIsUs(fd)) {
          close(fd);
          return false;
        }
        const Reply reply = Exchange(fd, kShowRequest, deadline);
        close(fd);
        if (reply != Reply::Closed) return reply == Reply::Shown;
      } else {
        close(fd);
      }
    } else if (!missing) {
      return false;  // something that is not ours sits where the socket belongs
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool ToggleRunningCopy(const std::string& runtimeDir, const std::string& displayKey) {
  // Only a copy that runs accepts the connection; it answers once its event loop is free again,
  // which takes seconds while it stores its settings on a busy disk, and it toggles then all
  // the same.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (const std::string& dir : CandidateDirectories(runtimeDir)) {
    std::string path;
    const int fd = ConnectToCopyIn(dir, displayKey, path);
    if (fd < 0) continue;
    const bool asked = PeerIsUs(fd) && Exchange(fd, kToggleRequest, deadline) == Reply::Shown;
    close(fd);
    if (asked) return true;
  }
  return false;
}

}  // namespace linuxentry
