// The keyboard layout of the X server's core keyboard as an xkb keymap, kept up to date from
// XKB's notifications on the shared connection: the keys Windows names through the layout
// (layout_keys.h) are found and named through it.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "platform/xkb/layout_keys.h"

struct xkb_context;
struct xkb_keymap;

namespace x11 {

class XcbContext;

class KeyboardLayout {
 public:
  explicit KeyboardLayout(XcbContext& ctx);
  ~KeyboardLayout();
  KeyboardLayout(const KeyboardLayout&) = delete;
  KeyboardLayout& operator=(const KeyboardLayout&) = delete;

  // True when the layout decides the key of this code (an OEM code, and the server has XKB);
  // otherwise the fixed table of virtual_keys.h does.
  bool Decides(unsigned virtualKey);
  // The key of an OEM code in the current layout; none when the layout has no such key.
  std::optional<xkb::LayoutKey> Find(unsigned virtualKey);
  // True for XKB's notices about the keyboard. NOTE: the server sends one to every client that
  // selects them (Qt does) for each key and button pressed anywhere.
  bool IsKeyboardNotice(const xcb_generic_event_t* event) const;
  // Runs when the server's keyboard mapping has changed (a new layout, xmodmap): keys may sit on
  // other keycodes now, and the modifiers on other bits.
  void OnMappingChange(std::function<void()> changed) { changed_ = std::move(changed); }

 private:
  void MappingChanged();
  bool OnEvent(const xcb_generic_event_t* event);
  xkb_keymap* Keymap();  // built on first need after a change; null when XKB fails

  XcbContext& ctx_;
  xkb_context* context_ = nullptr;
  bool xkb_ = false;  // the server has XKB
  std::uint8_t xkbEvent_ = 0;
  std::int32_t device_ = -1;
  xkb_keymap* keymap_ = nullptr;
  std::uint32_t group_ = 0;
  std::function<void()> changed_;
};

}  // namespace x11
