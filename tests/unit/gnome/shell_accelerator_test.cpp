// The hotkey as GNOME Shell grabs it: GTK's modifier names in a fixed order, then the keysym
// name the portal's trigger carries too; nothing for a code with no key.
#include <gtest/gtest.h>

#include <string>

#include "base/keys.h"
#include "platform/gnome/shell_accelerator.h"

namespace {

TEST(ShellAcceleratorTest, ModifiersThenKeysymName) {
  struct Case {
    unsigned modifiers;
    unsigned key;
    const char* accelerator;
  };
  const Case cases[] = {
      {base::kModControl, 'Q', "<Control>q"},  // the default, Strg+Q
      {base::kModShift | base::kModAlt | base::kModControl, '7', "<Control><Alt><Shift>7"},
      {base::kModShift, base::vk::kF1 + 4, "<Shift>F5"},
      {0, base::vk::kF24, "F24"},
      {base::kModAlt, base::vk::kNumpad0 + 3, "<Alt>KP_3"},
      {base::kModControl, 0x07, ""},  // no key of that code
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gnome::ShellAccelerator(c.modifiers, c.key), c.accelerator)
        << "modifiers " << c.modifiers << ", key 0x" << std::hex << c.key;
  }
}

}  // namespace
