// The hotkey as the portal's preferred_trigger: modifiers in a fixed order, then xkbcommon's
// keysym name of the key; nothing for a code with no key.
#include <gtest/gtest.h>

#include <string>

#include "base/keys.h"
#include "platform/xkb/portal_trigger.h"

namespace {

constexpr unsigned kCtrl = base::kModControl;
constexpr unsigned kAlt = base::kModAlt;
constexpr unsigned kShift = base::kModShift;

TEST(PortalTriggerTest, ModifiersThenKeysymName) {
  struct Case {
    unsigned modifiers;
    unsigned key;
    const char* trigger;
  };
  const Case cases[] = {
      {kCtrl, 'Q', "CTRL+q"},  // the default, Strg+Q: letters by their unshifted keysym
      {kShift | kAlt | kCtrl, '7', "CTRL+ALT+SHIFT+7"},
      {kShift, base::vk::kF1 + 4, "SHIFT+F5"},
      {0, base::vk::kF24, "F24"},
      {kCtrl, 0x13, "CTRL+Pause"},
      {kAlt, base::vk::kNumpad0 + 3, "ALT+KP_3"},
      {kCtrl, 0x6B, "CTRL+KP_Add"},
      {kCtrl, base::vk::kSpace, "CTRL+space"},
      {kCtrl, base::vk::kOem102, "CTRL+less"},
      {kCtrl | kShift, 0xAD, "CTRL+SHIFT+XF86AudioMute"},
      {kCtrl, 0x07, ""},  // no key of that code
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xkb::PortalTrigger(c.modifiers, c.key), c.trigger)
        << "modifiers " << c.modifiers << ", key 0x" << std::hex << c.key;
  }
}

}  // namespace
