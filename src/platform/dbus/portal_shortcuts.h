// The hotkey as a global shortcut of the desktop portal (org.freedesktop.portal.GlobalShortcuts
// on KDE Plasma, GNOME 48 and later, Hyprland): one session holding one shortcut, "toggle",
// bound with the settings window's key as its preferred trigger. Every call is asynchronous on
// Qt's loop: the desktop may ask the user first, and the answer may take minutes. Where the
// portal answers with no shortcut bound, KDE's own shortcut service takes the key.
#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "base/types.h"

namespace dbus {

class KdeGlobalShortcut;

class PortalShortcuts : public QObject {
  Q_OBJECT

 public:
  struct Handlers {
    std::function<void()> activated;                  // the user pressed the shortcut
    std::function<void(const base::String&)> failed;  // why a binding failed, in German
    // Where set, it hears instead of failed that the portal cannot bind the key at all (it is
    // missing, or it failed where the user did not refuse): why, in German, empty where there
    // is no portal. The caller then takes the key another way.
    std::function<void(const base::String&)> unusable;
  };
  explicit PortalShortcuts(Handlers handlers);
  ~PortalShortcuts() override;
  PortalShortcuts(const PortalShortcuts&) = delete;
  PortalShortcuts& operator=(const PortalShortcuts&) = delete;

  // Binds trigger (see PortalTrigger) in a fresh session and closes the one before; the trigger
  // already bound or being bound changes nothing. Where the portal is missing only unusable
  // hears of it.
  void Bind(const std::string& trigger);
  // Closes the session once the loop runs again, unless Bind asks for the same trigger before
  // (the settings window unregisters its key before it registers it anew).
  void Release();

 private Q_SLOTS:
  void OnResponse(const QDBusMessage& message);
  void OnActivated(const QDBusMessage& message);

 private:
  enum class Portal { Unknown, Asking, Present, Absent };
  enum class Step { Idle, WaitingForPortal, CreatingSession, Binding, Bound };

  void AskForPortal();
  void CreateSession();
  void BindShortcut();
  void Close();
  // refused: the user said no, which no other way of taking the key overrides.
  void Fail(const base::String& what, bool refused = false);
  void PortalAbsent();
  // The portal bound nothing: the key goes to KDE's shortcut service, or a notice says why not.
  void BindWithKde();
  // Sends call; onReply sees its answer unless the attempt has been closed meanwhile.
  void Call(const QDBusMessage& call, std::function<void(const QDBusMessage&)> onReply);
  // Follows the Response of the request at path (none when empty).
  void FollowRequest(const QString& path);
  // A fresh token for a request or session path, and the path the portal gives it.
  QString NewToken();
  QString PortalPath(const char* kind, const QString& token) const;

  Handlers handlers_;
  Portal portal_ = Portal::Unknown;
  Step step_ = Step::Idle;
  std::string trigger_;  // what is bound or being bound
  unsigned attempt_ = 0;
  unsigned tokens_ = 0;
  bool closeLater_ = false;
  QString request_;  // the request whose Response is followed
  QString session_;
  QString registryError_;  // why the portal did not take our app id, if it refused it
  std::unique_ptr<KdeGlobalShortcut> kde_;
};

}  // namespace dbus
