// The program's side of the GNOME Shell extension's interface (shell_names.h): it attaches,
// hands over the bars' batches and the hotkey's accelerator, and hears the extension's signals
// (the pointer, the monitors, the accelerator, and Hello when the extension comes (back) while
// the program runs). The extension answers only the owner of the program's bus name, so the
// program's D-Bus service must hold it first.
#pragma once

#include <QDBusMessage>
#include <QObject>
#include <functional>
#include <string>
#include <vector>

#include "base/types.h"

namespace gnome {

// One bar as the extension takes it: its place in screen pixels, 0xRRGGBB, opacity, visibility.
struct BarWire {
  unsigned index = 0;
  int x = 0, y = 0, width = 0, height = 0;
  unsigned rgb = 0;
  std::uint8_t alpha = 255;
  bool visible = false;
};

class ShellLink : public QObject {
  Q_OBJECT

 public:
  struct Handlers {
    std::function<void(int x, int y)> pointerMoved;
    // The monitors in screen pixels, and which of them is the primary one.
    std::function<void(const std::vector<base::TRect>& monitors, int primary)> monitorsChanged;
    std::function<void()> acceleratorActivated;
    std::function<void()> hello;
  };
  explicit ShellLink(Handlers handlers);
  ~ShellLink() override;
  ShellLink(const ShellLink&) = delete;
  ShellLink& operator=(const ShellLink&) = delete;

  // Asks the extension to serve this program: it reports the monitors and the pointer at once.
  // False when it refuses or does not answer; shellVersion gets GNOME's version ("43.9").
  bool Attach(std::string& shellVersion);
  // One call for the whole batch; nothing waits for the answer.
  void Apply(const std::vector<BarWire>& bars);
  // Replaces the grabbed accelerator (GTK's form, "<Control>q"; empty: none). False when the
  // shell did not grab it (taken, or not understood).
  bool GrabAccelerator(const std::string& accelerator);

 private Q_SLOTS:
  void OnPointerMoved(int x, int y);
  void OnMonitorsChanged(const QDBusMessage& message);
  void OnAcceleratorActivated();
  void OnHello(uint protocol);

 private:
  QDBusMessage Call(const char* method, const QList<QVariant>& args = {});

  Handlers handlers_;
};

}  // namespace gnome
