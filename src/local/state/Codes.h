#pragma once

#include <optional>
#include <string>

#include "local/Types.h"

/// Short-lived codes that prove a phone number, an e-mail address or a pair of eyes.
namespace tovimar::local::codes {

using Channel = OutboxMessage::Channel;

/// Sms or Email; refuses a text that is neither a phone number nor an address.
Channel ChannelOf(const std::string& contact);

/// Puts a new code in the outbox. It replaces the recipient's earlier one.
void Send(Channel channel, const std::string& recipient);
/// Refuses a wrong code. A few wrong tries end the right one too.
void Check(Channel channel, const std::string& recipient, const std::string& code);
/// Like Check, and the code cannot be used again.
void Redeem(Channel channel, const std::string& recipient, const std::string& code);

/// The digits that the picture captcha of this key shows; nothing when it has ended.
std::optional<std::string> PictureText(const std::string& key);

}  // namespace tovimar::local::codes
