#pragma once
// What the registration window tells the parking-cloud whitelist gateway
// about the registration it shows, without widgets: the whitelist view of the
// entry boxes, the refusal at entry of a box the message cannot carry (the
// message has no escaping) and the box shown after an exchange.
#include <QString>
#include <optional>

#include "registration/RegistrationEntry.h"
#include "whitelist/WhitelistClient.h"
#include "whitelist/WhitelistMessage.h"

namespace RegistrationWhitelist {


// The entry boxes as the whitelist messages read them; plateColor is the
// item data of the chosen vehicle type (nothing without a choice).
WhitelistEntry entryOf(const Registering::RegistrationEntry& e, std::optional<int> plateColor);

// The text of the OK box after an exchange: the success message, the
// refusal with the gateway's reply after two line breaks, or what kept the
// message from being answered.
QString outcomeText(const WhitelistResult& result);

// The caption of the entry box a message key is read from.
QString boxCaption(const QString& key);

// A box whose text a whitelist message cannot carry ("‖", "{", "}", "=", a
// line break, a character GBK cannot encode): the refusal naming the box;
// nothing when every box can travel. The date box is checked elsewhere.
std::optional<QString> fieldRefusal(const Registering::RegistrationEntry& e);

} // namespace RegistrationWhitelist
