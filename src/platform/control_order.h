// The order of a dialog's controls among its children, and which label names which control:
// one rule for every backend. Screen readers (MSAA and UI Automation on Windows) take a
// control's name from the label just before it in that order; the dialog manager walks the tab
// stops in the same order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/platform.h"

namespace platform {

// The tab stop a label names: the nearest one to its right on its line (the label's middle
// lies within the control's height); -1 when there is none. A label that spans the dialog's
// width (a title) names nothing.
inline int LabelledControl(const std::vector<ControlInfo>& controls, std::size_t label) {
  const ControlInfo& l = controls[label];
  if (l.kind != ControlKind::Label || l.align != base::TAlign::alNone) return -1;
  const int middle = l.bounds.Top + l.bounds.Height / 2;
  int best = -1;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlInfo& c = controls[i];
    if (c.tabOrder < 0 || c.kind == ControlKind::Label || c.bounds.Left < l.bounds.Left) continue;
    if (middle < c.bounds.Top || middle >= c.bounds.Top + c.bounds.Height) continue;
    if (best < 0 || c.bounds.Left < controls[static_cast<std::size_t>(best)].bounds.Left)
      best = static_cast<int>(i);
  }
  return best;
}

// The controls' indices from the first child to the last: the tab stops in their tab order,
// each right after the labels that name it, then every other control in the order given.
inline std::vector<std::size_t> ChildOrder(const std::vector<ControlInfo>& controls) {
  std::vector<std::size_t> stops;
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i].tabOrder >= 0 && controls[i].kind != ControlKind::Label) stops.push_back(i);
  std::stable_sort(stops.begin(), stops.end(), [&](std::size_t a, std::size_t b) {
    return controls[a].tabOrder < controls[b].tabOrder;
  });
  std::vector<int> labelled(controls.size(), -1);
  for (std::size_t i = 0; i < controls.size(); ++i) labelled[i] = LabelledControl(controls, i);
  std::vector<std::size_t> order;
  for (const std::size_t stop : stops) {
    for (std::size_t i = 0; i < controls.size(); ++i)
      if (labelled[i] == static_cast<int>(stop)) order.push_back(i);
    order.push_back(stop);
  }
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  return order;
}

}  // namespace platform
