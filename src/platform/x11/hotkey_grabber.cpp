#include "platform/x11/hotkey_grabber.h"

#include <xkbcommon/xkbcommon.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cstdlib>

#include "base/keys.h"
#include "platform/x11/keyboard_layout.h"
#include "platform/x11/xcb_context.h"
#include "platform/xkb/virtual_keys.h"

namespace x11 {

namespace {

using base::kModAlt;
using base::kModControl;
using base::kModShift;

std::uint16_t XModifiers(unsigned modifiers) {
  std::uint16_t mask = 0;
  if (modifiers & kModAlt) mask |= XCB_MOD_MASK_1;
  if (modifiers & kModControl) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & kModShift) mask |= XCB_MOD_MASK_SHIFT;
  return mask;
}

}  // namespace

HotkeyGrabber::HotkeyGrabber(XcbContext& ctx, KeyboardLayout& layout)
    : ctx_(ctx), layout_(layout), symbols_(xcb_key_symbols_alloc(ctx.Connection())) {
  ctx_.AddEventHandler([this](const xcb_generic_event_t* e) { return OnEvent(e); });
  layout_.OnMappingChange([this] { OnMappingChange(); });
  // A burst of notices for one change (keys, modifiers, each device) gets one regrab.
  ctx_.AddIdleHook([this] {
    if (regrab_) RegrabAll();
  });
}

HotkeyGrabber::~HotkeyGrabber() {
  layout_.OnMappingChange(nullptr);
  for (const Grab& grab : grabs_) Ungrab(grab);
  xcb_key_symbols_free(symbols_);
}

std::uint16_t HotkeyGrabber::NumLockMask() {
  if (numLock_) return *numLock_;
  numLock_ = 0;  // also where no key is Num_Lock
  xcb_connection_t* c = ctx_.Connection();
  xcb_keycode_t* numLock = xcb_key_symbols_get_keycode(symbols_, XKB_KEY_Num_Lock);
  if (numLock == nullptr) return 0;
  std::uint16_t mask = 0;
  if (auto* map = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr)) {
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map);
    const int perMod = map->keycodes_per_modifier;
    for (int mod = 0; mod < 8 && mask == 0; ++mod)
      for (int i = 0; i < perMod; ++i)
        for (xcb_keycode_t* k = numLock; *k != XCB_NO_SYMBOL; ++k)
          if (codes[mod * perMod + i] == *k) mask = static_cast<std::uint16_t>(1u << mod);
    std::free(map);
  }
  std::free(numLock);
  numLock_ = mask;
  return mask;
}

std::vector<std::uint16_t> HotkeyGrabber::Variants(std::uint16_t mods) {
  const std::uint16_t num = NumLockMask();
  std::vector<std::uint16_t> v = {mods, static_cast<std::uint16_t>(mods | XCB_MOD_MASK_LOCK)};
  if (num != 0 && !(mods & num)) {
    v.push_back(mods | num);
    v.push_back(mods | num | XCB_MOD_MASK_LOCK);
  }
  return v;
}

std::vector<xcb_keycode_t> HotkeyGrabber::Keycodes(unsigned key) {
  std::vector<xcb_keycode_t> keycodes;
  if (layout_.Decides(key)) {
    // NOTE: X keycodes are xkb keycodes of at most 255.
    if (const auto found = layout_.Find(key); found && found->keycode <= 0xFF)
      keycodes.push_back(static_cast<xcb_keycode_t>(found->keycode));
    return keycodes;
  }
  const std::uint32_t keysym = xkb::KeysymForVirtualKey(key);
  if (keysym == 0) return keycodes;
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
  if (codes == nullptr) return keycodes;
  for (xcb_keycode_t* k = codes; *k != XCB_NO_SYMBOL; ++k) keycodes.push_back(*k);
  std::free(codes);
  return keycodes;
}

bool HotkeyGrabber::Register(qt::WindowBase& window, int id, unsigned modifiers, unsigned key) {
  Unregister(window, id);
  Grab grab{&window, id, key, XModifiers(modifiers), {}, {}};
  if (!Take(grab)) return false;
  grabs_.push_back(std::move(grab));
  return true;
}

bool HotkeyGrabber::Take(Grab& grab) {
  grab.keycodes = Keycodes(grab.key);
  grab.variants = Variants(grab.mods);
  xcb_connection_t* c = ctx_.Connection();
  std::vector<xcb_void_cookie_t> cookies;
  for (xcb_keycode_t code : grab.keycodes)
    for (std::uint16_t mods : grab.variants)
      cookies.push_back(xcb_grab_key_checked(c, 1, ctx_.Root(), mods, code, XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_ASYNC));
  bool ok = !grab.keycodes.empty();
  for (auto cookie : cookies) {
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
      ok = false;  // BadAccess: another client holds this combination
      std::free(error);
    }
  }
  if (!ok) {
    // NOTE: ungrabbing removes only our own grabs; another client's stay.
    Ungrab(grab);
    grab.keycodes.clear();
  }
  return ok;
}

void HotkeyGrabber::Ungrab(const Grab& grab) {
  for (xcb_keycode_t code : grab.keycodes)
    for (std::uint16_t mods : grab.variants)
      xcb_ungrab_key(ctx_.Connection(), code, ctx_.Root(), mods);
}

void HotkeyGrabber::OnMappingChange() {
  // xcb-keysyms would refresh itself from a core MappingNotify only; a fresh table reads the
  // new mapping when it is next asked.
  xcb_key_symbols_free(symbols_);
  symbols_ = xcb_key_symbols_alloc(ctx_.Connection());
  numLock_.reset();
  regrab_ = !grabs_.empty();
}

void HotkeyGrabber::RegrabAll() {
  regrab_ = false;
  // NOTE: typing on another keyboard than the last one announces a new keyboard with the same
  // keys; only grabs whose keycodes or lock variants really moved are taken again, so that a
  // press in between is never lost.
  std::vector<Grab*> moved;
  for (Grab& grab : grabs_)
    if (Keycodes(grab.key) != grab.keycodes || Variants(grab.mods) != grab.variants)
      moved.push_back(&grab);
  // All go before any is taken again: a key may have moved onto another hotkey's old keycode.
  for (const Grab* grab : moved) Ungrab(*grab);
  // A hotkey whose key this mapping lacks, or whose combination another client holds now,
  // stays registered without a grab until the next change.
  for (Grab* grab : moved) Take(*grab);
}

bool HotkeyGrabber::Unregister(qt::WindowBase& window, int id) {
  auto it = std::find_if(grabs_.begin(), grabs_.end(),
                         [&](const Grab& g) { return g.window == &window && g.id == id; });
  if (it == grabs_.end()) return false;
  Ungrab(*it);
  grabs_.erase(it);
  return true;
}

void HotkeyGrabber::Forget(qt::WindowBase& window) {
  for (const Grab& grab : grabs_)
    if (grab.window == &window) Ungrab(grab);
  std::erase_if(grabs_, [&](const Grab& g) { return g.window == &window; });
}

bool HotkeyGrabber::OnEvent(const xcb_generic_event_t* event) {
  const std::uint8_t type = event->response_type & 0x7F;
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
  auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
  if (key->event != ctx_.Root()) return false;
  if (type == XCB_KEY_RELEASE) return true;
  const std::uint16_t ignored = XCB_MOD_MASK_LOCK | NumLockMask();
  const std::uint16_t mods = key->state & 0xFF & ~ignored;
  for (const Grab& grab : grabs_) {
    if (grab.mods != mods) continue;
    if (std::find(grab.keycodes.begin(), grab.keycodes.end(), key->detail) == grab.keycodes.end())
      continue;
    qt::WindowBase* window = grab.window;
    const int id = grab.id;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, window, id] {
          const bool live = std::any_of(grabs_.begin(), grabs_.end(), [&](const Grab& g) {
            return g.window == window && g.id == id;
          });
          if (live && window->Events()) window->Events()->OnHotKey(id);
        },
        Qt::QueuedConnection);
    return true;
  }
  return true;
}

}  // namespace x11
