// Reference for the CPU figures: an empty Qt event loop with the bar timer's pattern (a 2 ms
// precise timer, stopped and restarted on every tick), no X connection, for 10 seconds.
// With the argument "default" the timer keeps Qt's default type. Prints the number of ticks.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTimer timer;
  if (argc < 2 || std::strcmp(argv[1], "default") != 0) timer.setTimerType(Qt::PreciseTimer);
  long ticks = 0;
  QObject::connect(&timer, &QTimer::timeout, [&timer, &ticks] {
    timer.stop();
    timer.start(2);
    ++ticks;
  });
  timer.start(2);
  QTimer::singleShot(10000, &app, &QCoreApplication::quit);
  const int result = app.exec();
  std::printf("%ld\n", ticks);
  return result;
}
