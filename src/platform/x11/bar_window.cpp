#include "platform/x11/bar_window.h"

#include <unistd.h>
#include <xcb/shape.h>

#include <algorithm>
#include <array>
#include <string>

#include "base/text.h"
#include "platform/x11/bar_stack.h"
#include "platform/x11/xcb_context.h"

namespace x11 {

namespace {

std::uint16_t Extent(int value) { return static_cast<std::uint16_t>(std::clamp(value, 1, 32767)); }
std::int32_t Coord(int value) { return std::clamp(value, -32768, 32767); }

}  // namespace

BarWindow::BarWindow(XcbContext& ctx, BarStack& stack, const platform::WindowState& state,
                     platform::WindowEvents* events, int dpi)
    : WindowBase(events),
      ctx_(ctx),
      stack_(stack),
      window_(xcb_generate_id(ctx.Connection())),
      dpi_(dpi),
      bounds_(state.bounds),
      visible_(state.visible),
      topmost_(state.topmost),
      color_(state.color) {
  xcb_connection_t* c = ctx.Connection();
  const std::uint32_t values[] = {ctx.Pixel(state.color), 0, 1};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, ctx.Root(), 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, ctx.Screen().root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  // An empty input shape lets every click through to the window below.
  xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window_,
                       0, 0, 0, nullptr);
  const std::array<std::uint32_t, 9> hints = {1 /* InputHint */, 0 /* no input */};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                      hints.size(), hints.data());
  static const char kClass[] = "kreuzlicht\0Kreuzlicht";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      sizeof kClass, kClass);
  const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, ctx.Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL,
                      32, 1, &pid);
  const xcb_atom_t type = ctx.Atom("_NET_WM_WINDOW_TYPE_DOCK");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, ctx.Atom("_NET_WM_WINDOW_TYPE"),
                      XCB_ATOM_ATOM, 32, 1, &type);
  SetCaption(state.caption);
  if (state.alphaBlend) SetAlpha(true, state.alphaBlendValue);
  stack_.Add(this);
}

BarWindow::~BarWindow() {
  stack_.Remove(this);
  xcb_destroy_window(ctx_.Connection(), window_);
}

void BarWindow::SetBounds(const platform::TRect& outer) { bounds_ = outer; }

void BarWindow::SetColor(platform::TColor color) {
  color_ = color;
  colorDirty_ = true;
}

void BarWindow::SetAlpha(bool enabled, std::uint8_t value) {
  const xcb_atom_t opacity = ctx_.Atom("_NET_WM_WINDOW_OPACITY");
  if (enabled) {
    const std::uint32_t cardinal = value * 0x01010101u;
    xcb_change_property(ctx_.Connection(), XCB_PROP_MODE_REPLACE, window_, opacity,
                        XCB_ATOM_CARDINAL, 32, 1, &cardinal);
  } else {
    xcb_delete_property(ctx_.Connection(), window_, opacity);
  }
}

void BarWindow::SetTopmost(bool topmost) {
  topmost_ = topmost;
  if (topmost_ && mapped_) Raise();
}

void BarWindow::SetVisible(bool visible) { visible_ = visible; }

void BarWindow::SetCaption(const platform::String& caption) {
  const std::string utf8 = base::StringToUtf8(caption);
  xcb_connection_t* c = ctx_.Connection();
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      utf8.size(), utf8.data());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, ctx_.Atom("_NET_WM_NAME"),
                      ctx_.Atom("UTF8_STRING"), 8, utf8.size(), utf8.data());
}

void BarWindow::BringToFront() {
  if (mapped_) Raise();
}

void BarWindow::Raise() {
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(ctx_.Connection(), window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

void BarWindow::Sync() {
  xcb_connection_t* c = ctx_.Connection();
  const bool shown = visible_ && bounds_.Width > 0 && bounds_.Height > 0;
  if (shown && bounds_ != sent_) {
    const std::uint32_t values[] = {static_cast<std::uint32_t>(Coord(bounds_.Left)),
                                    static_cast<std::uint32_t>(Coord(bounds_.Top)),
                                    Extent(bounds_.Width), Extent(bounds_.Height)};
    xcb_configure_window(c, window_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    sent_ = bounds_;
  }
  if (colorDirty_) {
    const std::uint32_t pixel = ctx_.Pixel(color_);
    xcb_change_window_attributes(c, window_, XCB_CW_BACK_PIXEL, &pixel);
    if (mapped_) xcb_clear_area(c, 0, window_, 0, 0, 0, 0);
    colorDirty_ = false;
  }
  if (shown != mapped_) {
    mapped_ = shown;
    if (shown) {
      xcb_map_window(c, window_);
      if (topmost_) Raise();
    } else {
      xcb_unmap_window(c, window_);
    }
  }
}

}  // namespace x11
