#include "platform/wayland/hyprland_source.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <optional>
#include <string>

#include <poll.h>
#include <unistd.h>

#include "base/text.h"
#include "platform/wayland/hyprland_ipc.h"

namespace wayland {

namespace {

using std::chrono::milliseconds;

constexpr char kRequest[] = "cursorpos";
// 8 ms gives every frame of a 120 Hz display a fresh position while the pointer moves; after
// 2 s at rest 100 ms costs about ten tiny requests a second and still shows the first move soon.
constexpr milliseconds kMovingInterval{8}, kRestingInterval{100}, kRestAfter{2000};
// NOTE: Hyprland answers a request in the same turn of its loop that reads it; one still
// unanswered after a second gets no answer.
constexpr milliseconds kAnswerTimeout{1000};
constexpr milliseconds kSilenceBeforeNotice{3000};

base::String Number(unsigned n) { return base::Utf8ToString(std::to_string(n)); }

// Empty unless HYPRLAND_INSTANCE_SIGNATURE is set.
std::string SocketPath() {
  return HyprlandSocketPath(std::getenv("HYPRLAND_INSTANCE_SIGNATURE"),
                            std::getenv("XDG_RUNTIME_DIR"));
}

// The first answer, waited for with poll(): the event loop does not run yet.
std::optional<base::TPoint> AskOnce(const std::string& path) {
  const int fd = SendHyprlandRequest(path, kRequest);
  if (fd < 0) return std::nullopt;
  std::string reply;
  ReplyState state = ReplyState::More;
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
  while (state == ReplyState::More) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    state = ReadHyprlandReply(fd, reply);
  }
  close(fd);
  if (state != ReplyState::Done) return std::nullopt;
  return ParseCursorPos(reply);
}

}  // namespace

bool HyprlandSource::Offered(const PointerSourceContext&) { return !SocketPath().empty(); }

std::unique_ptr<PointerSource> HyprlandSource::Start(const PointerSourceContext& context,
                                                     base::String&) {
  const std::string path = SocketPath();
  const std::optional<base::TPoint> first = AskOnce(path);
  if (!first) return nullptr;
  return std::unique_ptr<HyprlandSource>(
      new HyprlandSource(path, {context.moved, context.failing}, *first));
}

HyprlandSource::HyprlandSource(std::string path, Handlers handlers, base::TPoint first)
    : path_(std::move(path)),
      handlers_(std::move(handlers)),
      timer_(std::make_unique<QTimer>()),
      readable_(std::make_unique<QSocketNotifier>(QSocketNotifier::Read)),
      last_(first),
      lastChange_(Clock::now()),
      lastAnswer_(lastChange_) {
  timer_->setSingleShot(true);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { OnTimer(); });
  QObject::connect(readable_.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
  handlers_.moved(first.X, first.Y);
  timer_->start(kMovingInterval);
}

HyprlandSource::~HyprlandSource() { CloseConnection(); }

void HyprlandSource::OnTimer() {
  if (fd_ < 0) {
    Ask();
  } else {
    Finish(nullptr, false);  // the deadline passed
  }
}

void HyprlandSource::Ask() {
  fd_ = SendHyprlandRequest(path_, kRequest);
  if (fd_ < 0) {
    Finish(nullptr, false);
    return;
  }
  reply_.clear();
  // NOTE: setSocket leaves the notifier disabled.
  readable_->setSocket(fd_);
  readable_->setEnabled(true);
  timer_->start(kAnswerTimeout);
}

void HyprlandSource::OnReadable() {
  switch (ReadHyprlandReply(fd_, reply_)) {
    case ReplyState::More: return;
    case ReplyState::Failed: Finish(nullptr, true); return;
    case ReplyState::Done: break;
  }
  const std::optional<base::TPoint> pos = ParseCursorPos(reply_);
  Finish(pos ? &*pos : nullptr, !pos);
}

void HyprlandSource::Finish(const base::TPoint* pos, bool garbled) {
  CloseConnection();
  const Clock::time_point now = Clock::now();
  if (pos != nullptr) {
    lastAnswer_ = now;
    unanswered_ = garbled_ = 0;
    if (!(*pos == last_)) {
      last_ = *pos;
      lastChange_ = now;
      handlers_.moved(pos->X, pos->Y);
    }
  } else {
    ++(garbled ? garbled_ : unanswered_);
    if (!told_ && now - lastAnswer_ >= kSilenceBeforeNotice) {
      told_ = true;
      handlers_.failing(
          u"Hyprland beantwortet Kreuzlichts Fragen nach der Position des Mauszeigers nicht "
          u"mehr (Socket " +
          base::Utf8ToString(path_) + u"; Fragen ohne Antwort: " + Number(unanswered_) +
          u", unverständliche Antworten: " + Number(garbled_) +
          u"). Die Balken bleiben stehen; Kreuzlicht fragt weiter "
          u"und folgt dem Mauszeiger wieder, sobald Hyprland antwortet.");
    }
  }
  timer_->start(now - lastChange_ < kRestAfter ? kMovingInterval : kRestingInterval);
}

void HyprlandSource::CloseConnection() {
  readable_->setEnabled(false);  // before the descriptor goes
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace wayland
