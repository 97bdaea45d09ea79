#include "platform/x11/keyboard_layout.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/x11/xcb_context.h"
#include "platform/x11/xcb_xkb.h"

namespace x11 {

KeyboardLayout::KeyboardLayout(XcbContext& ctx)
    : ctx_(ctx), context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  xcb_connection_t* c = ctx_.Connection();
  xkb_ = context_ != nullptr &&
         xkb_x11_setup_xkb_extension(
             c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
             XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEvent_, nullptr) == 1;
  if (xkb_) device_ = xkb_x11_get_core_keyboard_device_id(c);
  xkb_ = xkb_ && device_ >= 0;
  if (!xkb_) return;
  // NOTE: XKB selections add per event type; Qt selects the same ones on this connection, and
  // selecting them again (all details) leaves its own untouched.
  const std::uint16_t events =
      XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
  const std::uint16_t parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                              XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                              XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_KEY_BEHAVIORS |
                              XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
  xcb_xkb_select_events(c, static_cast<xcb_xkb_device_spec_t>(device_), events, 0, events, parts,
                        parts, nullptr);
  ctx_.AddEventHandler([this](const xcb_generic_event_t* e) { return OnEvent(e); });
}

KeyboardLayout::~KeyboardLayout() {
  if (keymap_) xkb_keymap_unref(keymap_);
  if (context_) xkb_context_unref(context_);
}

bool KeyboardLayout::IsKeyboardNotice(const xcb_generic_event_t* event) const {
  return xkbEvent_ != 0 && (event->response_type & 0x7F) == xkbEvent_;
}

bool KeyboardLayout::OnEvent(const xcb_generic_event_t* event) {
  const std::uint8_t type = event->response_type & 0x7F;
  if (type == XCB_MAPPING_NOTIFY) {
    const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
    if (mapping->request != XCB_MAPPING_POINTER) MappingChanged();
    return false;
  }
  if (!IsKeyboardNotice(event)) return false;
  // Every XKB event starts with its kind, its time and the device.
  const auto* state = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
  if (state->deviceID != device_) return false;
  switch (state->xkbType) {
    // NOTE: a client that uses XKB (Qt's connection does) gets these in place of the core
    // MappingNotify; a new layout (setxkbmap) comes as a new keyboard.
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    case XCB_XKB_MAP_NOTIFY: MappingChanged(); break;
    case XCB_XKB_STATE_NOTIFY:
      // NOTE: Qt selects state notifications; a switch of the layout (group) arrives as one.
      group_ = state->group;
      break;
    default: break;
  }
  return false;  // Qt keeps its own keymap from the same events
}

void KeyboardLayout::MappingChanged() {
  if (keymap_) xkb_keymap_unref(keymap_);
  keymap_ = nullptr;
  if (changed_) changed_();
}

xkb_keymap* KeyboardLayout::Keymap() {
  if (keymap_ || !xkb_) return keymap_;
  xcb_connection_t* c = ctx_.Connection();
  keymap_ = xkb_x11_keymap_new_from_device(context_, c, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap_) {
    if (xkb_state* s = xkb_x11_state_new_from_device(keymap_, c, device_)) {
      group_ = xkb_state_serialize_layout(s, XKB_STATE_LAYOUT_EFFECTIVE);
      xkb_state_unref(s);
    }
  }
  return keymap_;
}

bool KeyboardLayout::Decides(unsigned virtualKey) {
  return xkb::IsLayoutKey(virtualKey) && Keymap() != nullptr;
}

std::optional<xkb::LayoutKey> KeyboardLayout::Find(unsigned virtualKey) {
  xkb_keymap* keymap = Keymap();
  if (!keymap) return std::nullopt;
  return xkb::FindLayoutKey(keymap, group_, virtualKey);
}

}  // namespace x11
