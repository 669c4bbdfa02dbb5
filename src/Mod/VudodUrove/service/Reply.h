#pragma once

#include "common/http/Reply.h"

namespace tovimar::vudod {

using common::OnSuccess;
using common::Reply;
using common::ReplyCallback;

}  // namespace tovimar::vudod
