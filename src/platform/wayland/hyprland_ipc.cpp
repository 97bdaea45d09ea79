#include "platform/wayland/hyprland_ipc.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace wayland {

namespace {

// "-2147483648, -2147483648" is the longest answer there is.
constexpr std::size_t kMaxReply = 32;

// Only a socket of the user's own is asked: /tmp is everybody's, and there another user could
// put a socket that answers with positions of its choice.
bool IsOurSocket(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid();
}

// One whole int at the front of text, which it then drops.
std::optional<int> TakeInt(std::string_view& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

}  // namespace

std::string HyprlandSocketPath(const char* signature, const char* runtimeDir) {
  if (signature == nullptr || *signature == '\0' || std::strchr(signature, '/') != nullptr)
    return {};
  const std::string tail = std::string("/hypr/") + signature + "/.socket.sock";
  if (runtimeDir != nullptr && *runtimeDir != '\0' && IsOurSocket(runtimeDir + tail))
    return runtimeDir + tail;
  if (IsOurSocket("/tmp" + tail)) return "/tmp" + tail;
  return {};
}

int SendHyprlandRequest(const std::string& path, std::string_view request) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // NOTE: connecting a Unix socket never waits; a full backlog fails with EAGAIN. A request this
  // short fits the empty send buffer whole.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
          static_cast<ssize_t>(request.size())) {
    close(fd);
    return -1;
  }
  return fd;
}

ReplyState ReadHyprlandReply(int fd, std::string& reply) {
  char buffer[64];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return ReplyState::Done;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? ReplyState::More : ReplyState::Failed;
    }
    reply.append(buffer, static_cast<std::size_t>(got));
    if (reply.size() > kMaxReply) return ReplyState::Failed;
  }
}

std::optional<base::TPoint> ParseCursorPos(std::string_view reply) {
  if (reply.ends_with('\n')) reply.remove_suffix(1);
  const std::optional<int> x = TakeInt(reply);
  if (!x || !reply.starts_with(", ")) return std::nullopt;
  reply.remove_prefix(2);
  const std::optional<int> y = TakeInt(reply);
  if (!y || !reply.empty()) return std::nullopt;
  return base::TPoint{*x, *y};
}

}  // namespace wayland
