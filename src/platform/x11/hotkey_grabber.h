// System-wide hotkeys as passive key grabs on the root window, one per lock-key state
// (none, Lock, NumLock, both) so the key works whatever the lock lights show. When the keyboard
// mapping changes, each hotkey is grabbed again on the keycodes that now type its key.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/qt/window_base.h"

namespace x11 {

class KeyboardLayout;
class XcbContext;

class HotkeyGrabber {
 public:
  HotkeyGrabber(XcbContext& ctx, KeyboardLayout& layout);
  ~HotkeyGrabber();

  // modifiers: base::kMod* bits; key: a virtual-key code.
  // False when the key has no keycode here or another client holds the combination.
  bool Register(qt::WindowBase& window, int id, unsigned modifiers, unsigned key);
  bool Unregister(qt::WindowBase& window, int id);
  void Forget(qt::WindowBase& window);

 private:
  struct Grab {
    qt::WindowBase* window;
    int id;
    unsigned key;        // the virtual-key code
    std::uint16_t mods;  // X modifier bits
    // As grabbed: the keycodes and the modifiers of each lock-key state.
    std::vector<xcb_keycode_t> keycodes;
    std::vector<std::uint16_t> variants;
  };

  bool OnEvent(const xcb_generic_event_t* event);
  // The keycodes that type the key of a virtual-key code; none when it has no key here.
  std::vector<xcb_keycode_t> Keycodes(unsigned key);
  std::uint16_t NumLockMask();  // asked once per keyboard mapping
  // Grabs the key as the mapping has it now; false (and nothing grabbed) when it has no keycode
  // or another client holds the combination.
  bool Take(Grab& grab);
  void Ungrab(const Grab& grab);
  std::vector<std::uint16_t> Variants(std::uint16_t mods);
  void OnMappingChange();
  void RegrabAll();

  XcbContext& ctx_;
  KeyboardLayout& layout_;
  xcb_key_symbols_t* symbols_;
  std::optional<std::uint16_t> numLock_;
  bool regrab_ = false;  // the mapping changed since the grabs were made
  std::vector<Grab> grabs_;
};

}  // namespace x11
