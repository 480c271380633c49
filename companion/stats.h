// stats.h: quorvane-db stats: the record of play a browser kept, in words.
#pragma once

#include "companion/commands.h"

namespace qvdb {

int stats_command(const Call& call);

}  // namespace qvdb
