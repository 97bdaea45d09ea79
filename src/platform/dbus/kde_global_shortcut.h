// The hotkey as a global shortcut of KDE's own shortcut service (kglobalaccel, on the session
// bus), registered the way KDE programs register theirs: where the desktop portal takes the
// request and binds nothing (Plasma 5.27's portal for a program outside a sandbox).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

namespace dbus {

class KdeGlobalShortcut : public QObject {
  Q_OBJECT

 public:
  enum class Outcome { Bound, NoService, Refused };
  // Binds trigger (a portal trigger, "CTRL+q") as the action "toggle" of our component;
  // activated runs on each press. Null unless bound; outcome says why.
  static std::unique_ptr<KdeGlobalShortcut> Bind(const std::string& trigger,
                                                 std::function<void()> activated, Outcome& outcome);
  // Sets the action inactive: the key is free again, the user's settings for it stay.
  ~KdeGlobalShortcut() override;
  KdeGlobalShortcut(const KdeGlobalShortcut&) = delete;
  KdeGlobalShortcut& operator=(const KdeGlobalShortcut&) = delete;

 private Q_SLOTS:
  void OnPressed(const QString& component, const QString& action, qlonglong timestamp);

 private:
  explicit KdeGlobalShortcut(std::function<void()> activated);

  std::function<void()> activated_;
  QString componentPath_;
};

// The Qt key code (modifiers and key, as kglobalaccel takes it) of a portal trigger; 0 when Qt
// knows no such key.
int QtKeyOfTrigger(const std::string& trigger);

}  // namespace dbus
