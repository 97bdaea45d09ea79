// Reference for the CPU figures: an empty Qt event loop with the bar timer's pattern (a 2 ms
// precise timer, stopped and restarted on every tick), no X connection, for 10 seconds.
#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&timer] {
    timer.stop();
    timer.start(2);
  });
  timer.start(2);
  QTimer::singleShot(10000, &app, &QCoreApplication::quit);
  return app.exec();
}
