#include "platform/linux/quit_on_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace linuxentry {

namespace {

// The pipe the handler wakes the loop through: the loop reads, the handler writes.
int gSignalRead = -1;
int gSignalPipe = -1;

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  // NOTE: write is async-signal-safe; a full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = write(gSignalPipe, &byte, 1);
  errno = saved;
}

}  // namespace

void CatchEndSignals() {
  if (gSignalPipe >= 0) return;
  std::array<int, 2> fds{};
  if (pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("Kreuzlicht: pipe2");
    return;  // the default action stays: the program ends without clearing up
  }
  gSignalRead = fds[0];
  gSignalPipe = fds[1];
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

void QuitOnSignals(std::function<void()> quit) {
  CatchEndSignals();
  if (gSignalRead < 0) return;
  auto* notifier =
      new QSocketNotifier(gSignalRead, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [readFd = gSignalRead, quit = std::move(quit)] {
                     std::array<char, 16> drained{};
                     while (read(readFd, drained.data(), drained.size()) > 0) {
                     }
                     quit();
                   });
}

}  // namespace linuxentry
