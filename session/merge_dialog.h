// merge_dialog.h: the merge dialog: the name of the other database, the progress lines, the outcome.
#pragma once

namespace qv {

// 0 after a complete merge, -1 when the player left or the merge failed (its message shown).
int merge_databases();

}  // namespace qv
