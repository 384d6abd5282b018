// The self-update service this build runs with: its endpoint, key, version
// and target from the compiled configuration, libcurl, libsodium and this
// system's installer.
#pragma once

#include <memory>

#include "update/update_service.h"

namespace quib {

std::unique_ptr<UpdateService> make_release_service();

}  // namespace quib
