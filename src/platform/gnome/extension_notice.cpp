/*
 * Builds one German message from the probe's result: an opening sentence that says why the
 * extension is needed, then a finding for the state and what to do about it. Only the disabled
 * state gets the enable command; the other paths end with the reinstall advice.
 */
#include "platform/gnome/extension_notice.h"

#include "platform/gnome/shell_names.h"

namespace gnome {

namespace {

constexpr char16_t kWhy[] =
    u"Unter GNOME zeigt Kreuzlicht seine Balken über allen Fenstern und erfährt die Position "
    u"des Mauszeigers durch seine GNOME-Shell-Erweiterung (kreuzlicht@kreuzlicht.de). ";

constexpr char16_t kReinstall[] =
    u"Installieren und einschalten mit dem Befehl „kreuzlicht --install-gnome-extension“, dann "
    u"abmelden und wieder anmelden: GNOME lädt eine neu installierte Erweiterung erst nach dem "
    u"nächsten Anmelden.";

}  // namespace

base::String ExtensionNotice(const ShellProbe& shell) {
  const base::String why = kWhy;
  switch (shell.state) {
    case ExtensionState::Disabled:
      return why +
             u"Sie ist installiert, aber ausgeschaltet. Einschalten mit „gnome-extensions enable "
             u"kreuzlicht@kreuzlicht.de“ (oder in der App „Erweiterungen“, deren Hauptschalter "
             u"dafür an sein muss), dann Kreuzlicht neu starten.";
    case ExtensionState::Enabled:
      // A protocol of 0 means that no version was read, so it can't count as a mismatch. If
      // kShellProtocol were 2, a 1 would give the mismatch text, while 0 and 2 go on to the text
      // below.
      if (shell.protocol != 0 && shell.protocol != kShellProtocol)
        return why + u"Die installierte Erweiterung passt nicht zu diesem Kreuzlicht. " +
               kReinstall;
      return why + u"Sie ist eingeschaltet, antwortet aber nicht. " + kReinstall;
    case ExtensionState::Error:
    case ExtensionState::OutOfDate:
      return why +
             u"GNOME hat sie nicht laden können (Fehler, oder nicht für diese GNOME-Version). " +
             kReinstall;
    // Leaves the switch for the last return, so every state ends in some text.
    case ExtensionState::Unknown: break;
  }
  return why + u"Sie ist nicht installiert, oder GNOME hat sie noch nicht geladen. " + kReinstall;
}

}  // namespace gnome
