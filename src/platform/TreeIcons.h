#pragma once
// The few icons the trees show, made once from the application's style and
// shared by every tree (made again only when the style changes). A tree of
// thousands of nodes hands each node one of these; no screen asks the style
// for an icon per node.
//
//   node->setIcon(0, TreeIcons::file());
#include <QIcon>

namespace TreeIcons {

const QIcon& file();      // a leaf: a registration, a request, an account
const QIcon& folder();    // a group: an office, a state, a department
const QIcon& open();      // an expanded group
const QIcon& closed();    // a collapsed group
const QIcon& discarded(); // a voided entry

} // namespace TreeIcons
