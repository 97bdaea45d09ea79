// The order of a dialog's children: each label right before the control it names (where screen
// readers look for a control's name), the tab stops in their tab order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FSettings.h"
#include "platform/control_order.h"

namespace {

using platform::ControlInfo;
using platform::ControlKind;

// A tabOrder of -1, the default here, marks a control that is no tab stop, as labels are.
ControlInfo Control(ControlKind kind, const char16_t* name, base::TRect bounds, int tabOrder = -1) {
  ControlInfo c;
  c.kind = kind;
  c.name = name;
  c.bounds = bounds;
  c.tabOrder = tabOrder;
  return c;
}

// ChildOrder returns indices into controls, not the controls themselves; joining the names lets a
// test compare the whole order as one string. The cast to char keeps only names in plain ASCII
// intact.
std::string Names(const std::vector<ControlInfo>& controls) {
  std::string names;
  for (const std::size_t i : platform::ChildOrder(controls)) {
    if (!names.empty()) names += ' ';
    for (const char16_t c : controls[i].name) names += static_cast<char>(c);
  }
  return names;
}

// The settings window as it is laid out: every label comes before its control, the title
// banner and the controls that are no tab stop come last.
TEST(ControlOrder, SettingsWindowLabelsComeBeforeTheirControls) {
  // Built from the program's own layout rather than a copy, so moving a control or changing its
  // tab order there is checked here.
  std::vector<ControlInfo> controls;
  for (const forms::TControlLayout& c : FormSettingsLayout().Controls) {
    ControlInfo info = Control(c.Kind, c.Name.c_str(), c.Bounds, c.TabOrder);
    // Control() does not set the alignment, so it is carried over separately.
    info.align = c.Align;
    controls.push_back(info);
  }
  EXPECT_EQ(Names(controls),
            "Button1 Label1 edtAbstand Label2 edtBalkenbreite Label3 Color Label4 TrackBar Label5 "
            "edtShortcut Label6");
}

// The expected text lists the names in child order, separated by spaces, as Names() returns them.
struct OrderCase {
  const char* name;
  std::vector<ControlInfo> controls;
  const char* expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class ControlOrderCases : public testing::TestWithParam<OrderCase> {};

TEST_P(ControlOrderCases, Order) { EXPECT_EQ(Names(GetParam().controls), GetParam().expected); }

constexpr ControlKind kLabel = ControlKind::Label;
constexpr ControlKind kEdit = ControlKind::Edit;

// A label names the nearest tab stop to its right whose height spans the label's middle. A label
// at y = 14, 13 high, has its middle near 20, inside an edit from 10 to 30 but not one from 40 to
// 60. With edits at x = 100 and x = 200 it goes with the one at 100, even if the other is earlier
// in tab order. The tall picker spans 80 to 170 and so takes the label whose middle is near 86.
// Labels without a control go to the end with the controls that are no tab stop, in creation
// order.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlOrderCases,
    testing::Values(
        OrderCase{
            "tab order, not creation order",
            {Control(kEdit, u"b", {100, 40, 50, 20}, 1), Control(kLabel, u"lb", {0, 44, 50, 13}),
             Control(kEdit, u"a", {100, 10, 50, 20}, 0), Control(kLabel, u"la", {0, 14, 50, 13})},
            "la a lb b"},
        OrderCase{
            "the nearest control to the right, not one beyond it",
            {Control(kEdit, u"far", {200, 10, 50, 20}, 0),
             Control(kEdit, u"near", {100, 10, 50, 20}, 1), Control(kLabel, u"l", {0, 14, 50, 13})},
            "far l near"},
        OrderCase{
            "a control left of the label or on another line is not named",
            {Control(kEdit, u"left", {0, 10, 50, 20}, 0), Control(kLabel, u"l", {60, 14, 50, 13}),
             Control(kEdit, u"below", {120, 40, 50, 20}, 1)},
            "left below l"},
        OrderCase{"a label's middle within a tall control",
                  {Control(kLabel, u"l", {0, 80, 100, 13}),
                   Control(ControlKind::ColorPicker, u"grid", {144, 80, 144, 90}, 0)},
                  "l grid"},
        OrderCase{
            "two labels of one control keep their order",
            {Control(kLabel, u"l1", {0, 14, 40, 13}), Control(kLabel, u"l2", {40, 14, 40, 13}),
             Control(kEdit, u"e", {100, 10, 50, 20}, 0)},
            "l1 l2 e"},
        OrderCase{"a label names no other label and no control that is no tab stop",
                  {Control(kLabel, u"l", {0, 14, 40, 13}), Control(kLabel, u"m", {50, 14, 40, 13}),
                   Control(kEdit, u"off", {100, 10, 50, 20})},
                  "l m off"}));

}  // namespace
