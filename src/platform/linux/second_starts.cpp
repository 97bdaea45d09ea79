#include "platform/linux/second_starts.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include <sys/socket.h>
#include <unistd.h>

#include "platform/linux/instance_protocol.h"

namespace linuxentry {

namespace {

// A second start sends its request at once; one that has not after this long never will.
constexpr int kRequestDeadlineMs = 1000;
// More second starts than this at the same moment are not people starting the program.
constexpr int kMaxOpenRequests = 8;

// The longest request there is.
constexpr std::size_t kLongestRequest = std::max(sizeof kShowRequest, sizeof kToggleRequest) - 1;

struct Listener {
  SecondStartHandlers handlers;
  int open = 0;  // requests being read
};

bool Starts(std::string_view request, const std::string& got) {
  return request.substr(0, got.size()) == got;
}

// One connection until it has said its request, or failed to.
class Request : public QObject {
 public:
  Request(int fd, std::shared_ptr<Listener> listener)
      : QObject(QCoreApplication::instance()), fd_(fd), listener_(std::move(listener)) {
    ++listener_->open;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
    QTimer::singleShot(kRequestDeadlineMs, this, [this] { Finish(); });
  }

 private:
  void Read() {
    std::array<char, kLongestRequest> buffer{};
    const ssize_t n = read(fd_, buffer.data(), kLongestRequest - got_.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) return Finish();  // closed, or failed, before the whole request came
    got_.append(buffer.data(), static_cast<std::size_t>(n));
    if (!Starts(kShowRequest, got_) && !Starts(kToggleRequest, got_)) return Finish();
    if (got_ == kShowRequest) {
      listener_->handlers.show();
    } else if (got_ == kToggleRequest) {
      if (!listener_->handlers.toggle()) return Finish();
    } else {
      return;  // the rest is still to come
    }
    // NOTE: the answer fits the empty send buffer; a peer that has gone gets none.
    [[maybe_unused]] const ssize_t sent =
        send(fd_, kShownAnswer, sizeof kShownAnswer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    Finish();
  }

  // Runs once: the deadline may come after the request was answered.
  void Finish() {
    if (fd_ < 0) return;
    notifier_->setEnabled(false);
    close(fd_);
    fd_ = -1;
    --listener_->open;
    deleteLater();
  }

  int fd_;
  std::shared_ptr<Listener> listener_;
  QSocketNotifier* notifier_ = nullptr;
  std::string got_;
};

}  // namespace

void AnswerSecondStarts(int listenFd, SecondStartHandlers handlers) {
  auto listener = std::make_shared<Listener>(Listener{std::move(handlers)});
  auto* notifier =
      new QSocketNotifier(listenFd, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [listenFd, listener] {
    // A few at a time: a process that keeps connecting must not keep the loop to itself.
    for (int i = 0; i < kMaxOpenRequests; ++i) {
      const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) return;  // the backlog is empty
      if (listener->open >= kMaxOpenRequests || !PeerIsUs(fd)) {
        close(fd);
        continue;
      }
      new Request(fd, listener);
    }
  });
}

}  // namespace linuxentry
