// The table of pointer sources, in the order they are tried: a new source is one more entry.
#include "platform/wayland/pointer_source.h"

#include "platform/wayland/cursor_capture_source.h"
#include "platform/wayland/hyprland_source.h"
#include "platform/wayland/kwin_script.h"

namespace wayland {

namespace {

constexpr PointerSourceEntry kSources[] = {
    {.offered = KWinScript::Offered,
     .start = KWinScript::Start,
     .whyNot = u"KWin (KDE Plasma) mit dem KWin-Skript von Kreuzlicht läuft nicht",
     .needsService = true},
    // NOTE: Hyprland offers the capture sessions' manager, but versions that do not make the
    // pointer's session would end our connection with a protocol error: ask it first.
    {.offered = HyprlandSource::Offered,
     .start = HyprlandSource::Start,
     .whyNot = u"Hyprland antwortet nicht auf seinem Socket (HYPRLAND_INSTANCE_SIGNATURE)"},
    {.offered = CursorCaptureSource::Offered,
     .start = CursorCaptureSource::Start,
     .whyNot = u"der Compositor bietet keine Zeiger-Sitzungen nach ext_image_copy_capture_v1 "
               u"(wie wlroots ab 0.19)"},
};

}  // namespace

std::span<const PointerSourceEntry> PointerSources() { return kSources; }

}  // namespace wayland
