// Virtual-key codes and hotkey modifier bits, as the system-wide hotkey registration takes them.
#pragma once

namespace base {

// Modifier bits of a system-wide hotkey.
constexpr unsigned kModAlt = 1;
constexpr unsigned kModControl = 2;
constexpr unsigned kModShift = 4;

// Virtual-key codes the program and the backends name.
namespace vk {
constexpr unsigned kBack = 0x08;
constexpr unsigned kTab = 0x09;
constexpr unsigned kReturn = 0x0D;
constexpr unsigned kEscape = 0x1B;
constexpr unsigned kSpace = 0x20;
constexpr unsigned kPrior = 0x21;
constexpr unsigned kNext = 0x22;
constexpr unsigned kEnd = 0x23;
constexpr unsigned kHome = 0x24;
constexpr unsigned kLeft = 0x25;
constexpr unsigned kUp = 0x26;
constexpr unsigned kRight = 0x27;
constexpr unsigned kDown = 0x28;
constexpr unsigned kInsert = 0x2D;
constexpr unsigned kDelete = 0x2E;
constexpr unsigned kDigit0 = 0x30;  // to 0x39
constexpr unsigned kDigit9 = 0x39;
constexpr unsigned kA = 0x41;  // to 0x5A
constexpr unsigned kZ = 0x5A;
constexpr unsigned kNumpad0 = 0x60;  // to 0x69
constexpr unsigned kNumpad9 = 0x69;
constexpr unsigned kF1 = 0x70;  // to 0x87
constexpr unsigned kF24 = 0x87;
constexpr unsigned kOem102 = 0xE2;  // the "<>" key of European keyboards
}  // namespace vk

}  // namespace base
