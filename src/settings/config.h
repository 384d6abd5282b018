// What the program is told at build time: identity, site origin, content
// policy of its own page, update settings.
#pragma once

#include <string>
#include <string_view>

#include "quib/build_config.h"

namespace quib::config {

inline constexpr std::string_view kProductName = "Quib Companion";
// The program's semantic version, "0.1.0" unless the build sets another
// (defined in version.cpp alone, so a build of another version recompiles
// one file).
extern const std::string_view kVersion;
inline constexpr std::string_view kApplicationId = "app.quib.companion";
inline constexpr std::string_view kPackageName = "quib-companion";
// Operating system family reported in the settings view and named in the
// update target: "linux" or "windows", picked in CMakeLists.txt.
inline constexpr std::string_view kPlatformName = build::kPlatformName;

inline constexpr std::string_view kSiteOrigin = build::kSiteOrigin;
inline constexpr std::string_view kUpdatePublicKey = build::kUpdatePublicKey;
inline constexpr std::string_view kTrustedCertificatePem = build::kTrustedCertificatePem;

// The scheme and host under which the shell serves the program's own page.
inline constexpr std::string_view kPageScheme = "quib";
inline constexpr std::string_view kPageHost = "localhost";

std::string update_endpoint();

// The content policy of the program's own page. `bridge_origin` is the
// shell's local http origin for the host bridge where it has one (empty
// when the bridge needs no network origin).
std::string content_policy(std::string_view bridge_origin);

}  // namespace quib::config
