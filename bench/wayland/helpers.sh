# The program and the end-to-end tests' helpers that the Wayland drivers run, for a driver that
# has set $top (the source tree) to source: BUILD is the build folder (default build/linux).
build=${BUILD:-$top/build/linux}
export KREUZLICHT=${KREUZLICHT:-$build/kreuzlicht}
export KREUZLICHT_SOLID_WINDOW=$build/tests/e2e/wayland/kreuzlicht_solid_window
export KREUZLICHT_VIRTUAL_CLICK=$build/tests/e2e/wayland/kreuzlicht_virtual_click
export KREUZLICHT_FAKE_POINTER=$build/tests/e2e/wayland/kreuzlicht_fake_pointer
export PYTHONDONTWRITEBYTECODE=1
