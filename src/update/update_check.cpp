#include "update/update_check.h"

namespace quib {

// The update service is not part of this build yet: a check finds nothing
// and reports nothing.
void spawn_update_check(App&, UpdateCheckMode) {}

}  // namespace quib
