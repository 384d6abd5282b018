// The seam between the host parser and the library that does the Unicode work
// of internationalized domain names. One source file implements it per
// platform, chosen in CMakeLists.txt: idna_icu.cpp on Linux,
// idna_unavailable.cpp on Windows for now (see docs/windows.md).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quib::url {

// UTS #46 ToASCII (https://www.unicode.org/reports/tr46/#ToASCII) with the
// options the URL Standard's "domain to ASCII" uses for a URL's host:
// Transitional_Processing=false, CheckBidi=true, CheckJoiners=true,
// CheckHyphens=false, UseSTD3ASCIIRules=false, VerifyDnsLength=false.
// `domain` is UTF-8. Returns nullopt when the domain is not valid. The result
// may still hold characters a host may not contain: the caller checks those.
// May be called from any thread.
std::optional<std::string> uts46_to_ascii(std::string_view domain);

// False where the build has no IDNA library: uts46_to_ascii then refuses
// every domain it is given, so hosts with Unicode or punycode labels are
// invalid while plain ASCII hosts (which never reach it) work.
bool idna_available();

}  // namespace quib::url
