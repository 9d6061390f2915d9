#pragma once
// The few icons the trees and buttons show, made once from the application's
// style and shared by every screen (made again only when the style changes).
// A tree of thousands of nodes hands each node one of these; no screen asks
// the style for an icon itself.
//
//   node->setIcon(0, TreeIcons::file());
#include <QIcon>

namespace TreeIcons {

const QIcon& file();      // a leaf: a registration, a request, an account
const QIcon& folder();    // a group: an office, a state, a department
const QIcon& open();      // an expanded group
const QIcon& closed();    // a collapsed group
const QIcon& discarded(); // a voided entry
const QIcon& accept();    // a button that agrees or approves
const QIcon& reject();    // a button that refuses
const QIcon& dropDown();  // a button that opens a list below its box
const QIcon& details();   // a button that shows a list in detail
const QIcon& contents();  // a button that looks a record up
const QIcon& close();     // a panel's close box

} // namespace TreeIcons
