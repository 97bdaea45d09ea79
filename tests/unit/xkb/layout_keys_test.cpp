// The keys Windows names through the layout, on keymaps compiled from rule names (no display):
// the key at the US layout's place of each OEM code, named by what the layout types there.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/text.h"
#include "platform/xkb/layout_keys.h"

namespace {

struct KeymapDeleter {
  void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};
using Keymap = std::unique_ptr<xkb_keymap, KeymapDeleter>;

// Layouts "de" and "us" in one keymap: group 0 German, group 1 US.
class LayoutKeysTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    ASSERT_NE(context, nullptr);
    const xkb_rule_names names{"evdev", "pc105", "de,us", "", ""};
    keymap_.reset(xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    xkb_context_unref(context);
    ASSERT_NE(keymap_, nullptr) << "xkb-data is needed";
  }
  static void TearDownTestSuite() { keymap_.reset(); }

  static std::string Name(xkb_layout_index_t layout, unsigned vk) {
    const auto key = xkb::FindLayoutKey(keymap_.get(), layout, vk);
    return key ? base::StringToUtf8(key->name) : "(none)";
  }
  static xkb_keycode_t Keycode(unsigned vk) {
    const auto key = xkb::FindLayoutKey(keymap_.get(), 0, vk);
    return key ? key->keycode : 0;
  }

  static inline Keymap keymap_;
};

struct OemCase {
  unsigned vk;
  xkb_keycode_t keycode;  // evdev keycode + 8 of the US key Windows' scan code is
  const char* german;
  const char* us;
};

TEST_F(LayoutKeysTest, OemCodesAreTheUsPlacesNamedByTheLayout) {
  const OemCase cases[] = {
      {0xBA, 47, "Ö", ";"},  {0xBB, 21, "´", "="}, {0xBC, 59, ",", ","}, {0xBD, 20, "ß", "-"},
      {0xBE, 60, ".", "."},  {0xBF, 61, "-", "/"}, {0xC0, 49, "^", "`"}, {0xDB, 34, "Ü", "["},
      {0xDC, 51, "#", "\\"}, {0xDD, 35, "+", "]"}, {0xDE, 48, "Ä", "'"}, {0xE2, 94, "<", "<"},
  };
  for (const OemCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "vk 0x" << c.vk);
    EXPECT_EQ(Keycode(c.vk), c.keycode);
    EXPECT_EQ(Name(0, c.vk), c.german);
    EXPECT_EQ(Name(1, c.vk), c.us);
  }
}

TEST_F(LayoutKeysTest, OtherCodesAreLeftToTheFixedTable) {
  for (unsigned vk : {0x41u, 0x30u, 0x70u, 0x20u, 0xDFu, 0xB9u, 0xE1u, 0xFFu}) {
    EXPECT_FALSE(xkb::IsLayoutKey(vk)) << vk;
    EXPECT_EQ(Name(0, vk), "(none)") << vk;
  }
  // Codes above 0xFF repeat their low byte, as everywhere in the program.
  EXPECT_EQ(Name(0, 0x1DB), "Ü");
}

}  // namespace
