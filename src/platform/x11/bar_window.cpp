#include "platform/x11/bar_window.h"

#include <unistd.h>
#include <xcb/shape.h>

#include <array>
#include <string>

#include "base/text.h"
#include "platform/coordinate_range.h"
#include "platform/x11/bar_stack.h"
#include "platform/x11/xcb_context.h"

namespace x11 {

namespace {

// NOTE: X holds window positions as INT16 and sizes as CARD16 of at most 32767. A range of
// 32767 pixels from the root's corner keeps a clipped bar inside both and still contains every
// pixel a screen can have.
constexpr base::TRect kCoordinateRange{0, 0, 32767, 32767};

}  // namespace

BarWindow::BarWindow(XcbContext& ctx, BarStack& stack, const platform::WindowState& state, int dpi)
    : BarBase(state, dpi), ctx_(ctx), stack_(stack), window_(xcb_generate_id(ctx.Own())) {
  xcb_connection_t* c = ctx.Own();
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
  SendCaption(state.caption);
  if (state.alphaBlend) SendOpacity();
  stack_.Add(this);
}

BarWindow::~BarWindow() {
  stack_.Remove(this);
  xcb_destroy_window(ctx_.Own(), window_);
}

void BarWindow::SendOpacity() {
  const xcb_atom_t opacity = ctx_.Atom("_NET_WM_WINDOW_OPACITY");
  if (look_.alphaBlend) {
    const std::uint32_t cardinal = look_.alphaBlendValue * 0x01010101u;
    xcb_change_property(ctx_.Own(), XCB_PROP_MODE_REPLACE, window_, opacity, XCB_ATOM_CARDINAL, 32,
                        1, &cardinal);
  } else {
    xcb_delete_property(ctx_.Own(), window_, opacity);
  }
}

void BarWindow::SendCaption(const platform::String& caption) {
  const std::string utf8 = base::StringToUtf8(caption);
  xcb_connection_t* c = ctx_.Own();
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      utf8.size(), utf8.data());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, ctx_.Atom("_NET_WM_NAME"),
                      ctx_.Atom("UTF8_STRING"), 8, utf8.size(), utf8.data());
}

void BarWindow::Raise() {
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(ctx_.Own(), window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

void BarWindow::Apply(const platform::WindowLook& look, unsigned changes) {
  xcb_connection_t* c = ctx_.Own();
  look_ = look;
  // The part of the bar X can hold; nothing of it is on screen when that is empty.
  const base::TRect part = platform::ClipToRange(look_.bounds, kCoordinateRange);
  const bool shown = look_.visible && !part.Empty();
  // Geometry and stacking in one request; an unmapped bar keeps its old geometry until shown.
  std::uint32_t mask = 0;
  std::uint32_t values[5];
  int n = 0;
  if (shown && part != sent_) {
    mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
            XCB_CONFIG_WINDOW_HEIGHT;
    values[n++] = static_cast<std::uint32_t>(part.Left);
    values[n++] = static_cast<std::uint32_t>(part.Top);
    values[n++] = static_cast<std::uint32_t>(part.Width);
    values[n++] = static_cast<std::uint32_t>(part.Height);
    sent_ = part;
  }
  const bool mapping = shown && !mapped_;
  // A topmost bar goes on top as it appears or becomes topmost; any shown bar when it is raised.
  const bool raise =
      (look_.topmost && (mapping || (mapped_ && (changes & platform::kChangeTopmost)))) ||
      (mapped_ && (changes & platform::kChangeRaise));
  if (raise) {
    mask |= XCB_CONFIG_WINDOW_STACK_MODE;
    values[n++] = XCB_STACK_MODE_ABOVE;
  }
  if (mask != 0) xcb_configure_window(c, window_, static_cast<std::uint16_t>(mask), values);
  if (changes & platform::kChangeColor) {
    const std::uint32_t pixel = ctx_.Pixel(look_.color);
    xcb_change_window_attributes(c, window_, XCB_CW_BACK_PIXEL, &pixel);
    if (mapped_) xcb_clear_area(c, 0, window_, 0, 0, 0, 0);
  }
  if (changes & platform::kChangeAlpha) SendOpacity();
  if (shown != mapped_) {
    mapped_ = shown;
    if (shown) {
      xcb_map_window(c, window_);
      // NOTE: Mutter has been seen to ignore an opacity set before a window's map: set anew.
      if (look_.alphaBlend) SendOpacity();
    } else
      xcb_unmap_window(c, window_);
  }
}

}  // namespace x11
