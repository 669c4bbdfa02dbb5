#pragma once

#include <string>

#include "host/ui/Page.h"

namespace tovimar::vudod::account {

enum class Contact { Phone, Email, Either };

/// Gives the page a handler named `button` that has the platform send a code to what `field`
/// holds. For the minute until the next one, the value `button` + "_wait" counts the seconds down.
void OfferCode(host::Page& page, const std::string& button, const std::string& field,
               Contact contact = Contact::Phone);

}  // namespace tovimar::vudod::account
