/* The event-driven floor for the Linux figures: the least a program can do to keep a cross of
 * four bars around the pointer. Four override-redirect windows filled by the server from their
 * background pixel; XInput2 raw motion on the root; on each raw motion event one pointer query,
 * the four windows moved around the answer, one flush. No timer, no toolkit. Same geometry as
 * the program with its defaults (gap 100, thickness 80); a bar that would be empty keeps one
 * pixel instead of being unmapped. Bars carry the class "kreuzlicht-floor". */
#include <stdint.h>
#include <stdlib.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

enum { GAP = 100, THICKNESS = 80 };

static uint32_t extent(int v) { return v < 1 ? 1u : (uint32_t)v; }

static void place(xcb_connection_t* c, const xcb_window_t bars[4], int x, int y, int sw, int sh) {
  const int h = THICKNESS / 2;
  const int rects[4][4] = {{x - h, 0, THICKNESS, y - GAP},               /* top */
                           {x - h, y + GAP, THICKNESS, sh - (y + GAP)},  /* bottom */
                           {0, y - h, x - GAP, THICKNESS},               /* left */
                           {x + GAP, y - h, sw - (x + GAP), THICKNESS}}; /* right */
  for (int i = 0; i < 4; ++i) {
    const uint32_t v[4] = {(uint32_t)rects[i][0], (uint32_t)rects[i][1], extent(rects[i][2]),
                           extent(rects[i][3])};
    xcb_configure_window(c, bars[i],
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         v);
  }
}

static void follow(xcb_connection_t* c, xcb_window_t root, const xcb_window_t bars[4], int sw,
                   int sh) {
  xcb_query_pointer_reply_t* p = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), NULL);
  if (p == NULL) return;
  place(c, bars, p->root_x, p->root_y, sw, sh);
  free(p);
  xcb_flush(c);
}

int main(void) {
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return 1;
  const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
  if (xi == NULL || !xi->present) return 1;
  free(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), NULL));
  struct {
    xcb_input_event_mask_t head;
    uint32_t bits;
  } mask = {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
  xcb_input_xi_select_events(c, s->root, 1, &mask.head);

  static const char class_name[] = "kreuzlicht-floor\0KreuzlichtFloor";
  xcb_window_t bars[4];
  for (int i = 0; i < 4; ++i) {
    bars[i] = xcb_generate_id(c);
    const uint32_t values[] = {0x00ff00, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, bars[i], s->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, bars[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof class_name, class_name);
  }
  const int sw = s->width_in_pixels, sh = s->height_in_pixels;
  follow(c, s->root, bars, sw, sh);
  for (int i = 0; i < 4; ++i) xcb_map_window(c, bars[i]);
  xcb_flush(c);

  xcb_generic_event_t* e;
  while ((e = xcb_wait_for_event(c)) != NULL) {
    const xcb_ge_generic_event_t* ge = (const xcb_ge_generic_event_t*)e;
    if ((e->response_type & 0x7f) == XCB_GE_GENERIC && ge->extension == xi->major_opcode &&
        ge->event_type == XCB_INPUT_RAW_MOTION)
      follow(c, s->root, bars, sw, sh);
    free(e);
  }
  return 0;
}
