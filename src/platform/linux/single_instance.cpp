// The display's lock (flock on a file) and the socket beside it.
#include "platform/linux/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace linuxentry {
namespace {

std::string Sanitized(const std::string& text) {
  std::string out;
  for (char c : text) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '_';
  return out;
}

std::string Base(const std::string& runtimeDir, const std::string& displayKey) {
  return runtimeDir + "/kreuzlicht-" + displayKey;
}

// False when the path does not fit a socket address.
bool Address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

std::string DisplayKey(const std::string& waylandDisplay, const std::string& x11Display) {
  std::string key = waylandDisplay.empty() ? "x" : "wayland-";
  if (!waylandDisplay.empty()) return key.append(Sanitized(waylandDisplay));
  // ":1" and ":1.0" are one display: the screen number goes.
  std::string display = x11Display;
  const auto colon = display.rfind(':');
  const auto dot = display.rfind('.');
  if (colon != std::string::npos && dot != std::string::npos && dot > colon) display.resize(dot);
  return key.append(Sanitized(display));
}

InstanceClaim ClaimDisplay(const std::string& runtimeDir, const std::string& displayKey) {
  InstanceClaim claim;
  if (runtimeDir.empty()) return claim;
  const std::string base = Base(runtimeDir, displayKey);
  sockaddr_un address;
  if (!Address(base + ".socket", address)) return claim;
  claim.lockFd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (claim.lockFd < 0) return claim;  // no lock to be had: run rather than refuse to start
  if (flock(claim.lockFd, LOCK_EX | LOCK_NB) != 0) {
    close(claim.lockFd);
    claim.lockFd = -1;
    claim.first = errno != EWOULDBLOCK;
    return claim;
  }
  // Whatever socket is there was left by a copy that ended without removing it.
  unlink(address.sun_path);
  claim.listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (claim.listenFd >= 0 &&
      (bind(claim.listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
       listen(claim.listenFd, 4) != 0)) {
    close(claim.listenFd);
    claim.listenFd = -1;
  }
  return claim;
}

bool AskRunningCopy(const std::string& runtimeDir, const std::string& displayKey) {
  sockaddr_un address;
  if (!Address(Base(runtimeDir, displayKey) + ".socket", address)) return false;
  // The first copy binds its socket right after it took the lock; it may be between the two.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  do {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      constexpr char kShow[] = "show\n";
      const bool sent = write(fd, kShow, sizeof kShow - 1) == sizeof kShow - 1;
      close(fd);
      return sent;
    }
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

}  // namespace linuxentry
