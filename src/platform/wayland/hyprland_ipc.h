// Hyprland's request socket without Qt: where it is, one request on it, reading the reply, and
// the reply to `cursorpos`. Each request has a connection of its own, which Hyprland closes
// after its reply.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/types.h"

namespace wayland {

// The request socket of the Hyprland instance signature names, under runtimeDir (Hyprland
// 0.40 and later) or /tmp (before); empty when signature is empty or neither place has one
// that belongs to the user.
std::string HyprlandSocketPath(const char* signature, const char* runtimeDir);

// A non-blocking connection to path with request sent; -1 when that failed at once.
int SendHyprlandRequest(const std::string& path, std::string_view request);

enum class ReplyState { More, Done, Failed };
// Reads what fd has into reply: Done at the end of the reply, More when more may come, Failed
// on an error or a reply longer than any answer to `cursorpos`.
ReplyState ReadHyprlandReply(int fd, std::string& reply);

// NOTE: Hyprland answers `cursorpos` with "<x>, <y>" (`j/cursorpos` would give the same as a
// JSON object; the plain form needs no JSON parser). Nullopt for anything else.
std::optional<base::TPoint> ParseCursorPos(std::string_view reply);

}  // namespace wayland
