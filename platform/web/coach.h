// coach.h: the page's coaching beside the picture, as services of the page's machine (coach.cpp).
#pragma once

#include "platform/backend.h"

namespace platform::detail {

// The page's services with those of a machine that watches the game added.
Services with_coach(Services s);

}  // namespace platform::detail
