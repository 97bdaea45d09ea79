// The XKB extension's xcb requests and events, readable from C++.
#pragma once

// NOTE: xcb/xkb.h names a struct member "explicit", a C++ keyword: it gets another name while
// the header is read.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
