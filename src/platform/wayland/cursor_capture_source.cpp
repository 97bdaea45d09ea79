/*
 * Follows the pointer without needing input on a surface, by holding one cursor session per shown
 * output. Follow is the centre: at the start, on a pointer change and on an output change it
 * brings the sessions in line with the connection's current pointer and outputs. Position events
 * then travel from the C listener through the Session to its owner, which converts them to global
 * coordinates and hands them to the moved callback.
 */
#include "platform/wayland/cursor_capture_source.h"

#include <wayland-client.h>

#include <algorithm>
#include <utility>

#include "ext-image-capture-source-v1-client.h"
#include "ext-image-copy-capture-v1-client.h"
#include "platform/wayland/outputs.h"
#include "platform/wayland/wayland_connection.h"

namespace wayland {

// Serves as the listeners' user data, so it must stay at one address while its protocol objects
// live.
struct CursorCaptureSource::Session {
  CursorCaptureSource* owner = nullptr;
  wl_output* output = nullptr;
  ext_image_capture_source_v1* source = nullptr;
  ext_image_copy_capture_cursor_session_v1* cursor = nullptr;
  ext_image_copy_capture_session_v1* capture = nullptr;

  ~Session() { Stop(); }

  // The compositor ended the session: its objects go, and the output gets no other until it
  // goes and comes back.
  void Stop() {
    // Objects made from others go first: capture came from cursor, and cursor was made on source.
    // Nulling them lets the destructor call Stop again after a stopped event without destroying
    // anything twice.
    if (capture) ext_image_copy_capture_session_v1_destroy(capture);
    if (cursor) ext_image_copy_capture_cursor_session_v1_destroy(cursor);
    if (source) ext_image_capture_source_v1_destroy(source);
    capture = nullptr;
    cursor = nullptr;
    source = nullptr;
  }
};

namespace {

using Session = CursorCaptureSource::Session;

// libwayland aborts on an event whose listener entry is null, so events of no interest still need
// an empty handler.
void OnEnter(void*, ext_image_copy_capture_cursor_session_v1*) {}
void OnLeave(void*, ext_image_copy_capture_cursor_session_v1*) {}

void OnPosition(void* data, ext_image_copy_capture_cursor_session_v1*, int32_t x, int32_t y) {
  auto* session = static_cast<Session*>(data);
  session->owner->OnPosition(*session, x, y);
}

void OnHotspot(void*, ext_image_copy_capture_cursor_session_v1*, int32_t, int32_t) {}

const ext_image_copy_capture_cursor_session_v1_listener kCursorListener = {OnEnter, OnLeave,
                                                                           OnPosition, OnHotspot};

void OnBufferSize(void*, ext_image_copy_capture_session_v1*, uint32_t, uint32_t) {}
void OnShmFormat(void*, ext_image_copy_capture_session_v1*, uint32_t) {}
void OnDmabufDevice(void*, ext_image_copy_capture_session_v1*, wl_array*) {}
void OnDmabufFormat(void*, ext_image_copy_capture_session_v1*, uint32_t, wl_array*) {}
void OnDone(void*, ext_image_copy_capture_session_v1*) {}

// Only the protocol objects go here. The Session stays in the owner's list, and that entry keeps
// Follow from making a new one for the same output and pointer.
void OnStopped(void* data, ext_image_copy_capture_session_v1*) {
  static_cast<Session*>(data)->Stop();
}

void OnPreferredDone(void*, ext_image_copy_capture_session_v1*) {}

const ext_image_copy_capture_session_v1_listener kCaptureListener = {
    OnBufferSize, OnShmFormat, OnDmabufDevice, OnDmabufFormat, OnDone, OnStopped, OnPreferredDone};

}  // namespace

// Follow passes both globals on without checking them, so this must hold before Start is called.
bool CursorCaptureSource::Offered(const PointerSourceContext& context) {
  const WaylandConnection& connection = *context.connection;
  return connection.OutputCaptureSources() != nullptr && connection.CopyCapture() != nullptr &&
         connection.HasSeat();
}

std::unique_ptr<PointerSource> CursorCaptureSource::Start(const PointerSourceContext& context,
                                                          base::String&) {
  // Succeeds even when the seat has no pointer yet: Follow then makes no session, and the pointer
  // callback runs it again later. The error string is left untouched.
  std::unique_ptr<CursorCaptureSource> source(
      new CursorCaptureSource(*context.connection, context.moved));
  source->Follow();
  return source;
}

CursorCaptureSource::CursorCaptureSource(WaylandConnection& connection, Moved moved)
    : connection_(connection), moved_(std::move(moved)) {
  connection_.OnPointerChange([this] { Follow(); });
}

CursorCaptureSource::~CursorCaptureSource() {
  // The callback captured this, so it is unhooked before the members go. The connection must
  // therefore outlive the source.
  connection_.OnPointerChange(nullptr);
  sessions_.clear();
}

void CursorCaptureSource::Follow() {
  // A session belongs to the pointer it was made for.
  if (pointer_ != connection_.Pointer()) {
    sessions_.clear();
    pointer_ = connection_.Pointer();
  }
  if (!pointer_) return;
  const std::vector<ShownOutput>& outputs = connection_.Screens().Shown();
  // Outputs are matched by handle, so a session whose output is no longer shown is destroyed
  // before new ones are made.
  std::erase_if(sessions_, [&](const std::unique_ptr<Session>& s) {
    return std::none_of(outputs.begin(), outputs.end(),
                        [&](const ShownOutput& o) { return o.handle == s->output; });
  });
  for (const ShownOutput& shown : outputs) {
    wl_output* output = shown.handle;
    if (std::any_of(sessions_.begin(), sessions_.end(),
                    [&](const auto& s) { return s->output == output; }))
      continue;
    // The listeners below keep the raw address. Holding sessions by unique_ptr means that growing
    // or erasing from the vector moves the pointers, not the Sessions.
    auto s = std::make_unique<Session>();
    s->owner = this;
    s->output = output;
    s->source = ext_output_image_capture_source_manager_v1_create_source(
        connection_.OutputCaptureSources(), output);
    s->cursor = ext_image_copy_capture_manager_v1_create_pointer_cursor_session(
        connection_.CopyCapture(), s->source, pointer_);
    ext_image_copy_capture_cursor_session_v1_add_listener(s->cursor, &kCursorListener, s.get());
    // NOTE: a cursor session has no end event of its own; the stopped event of its capture
    // session tells when the compositor has ended it. No frame is ever asked for.
    s->capture = ext_image_copy_capture_cursor_session_v1_get_capture_session(s->cursor);
    ext_image_copy_capture_session_v1_add_listener(s->capture, &kCaptureListener, s.get());
    sessions_.push_back(std::move(s));
  }
}

void CursorCaptureSource::OnPosition(const Session& session, int x, int y) {
  base::TPoint global;
  // The event's position is relative to the session's own output; when it cannot be converted, the
  // move is dropped and the callback hears nothing.
  if (connection_.Screens().PixelToGlobal(session.output, {x, y}, global))
    moved_(global.X, global.Y);
}

}  // namespace wayland
