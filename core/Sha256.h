#pragma once

// SHA-256 (FIPS 180-4) of a text, as sha256sum prints it: for tebus-cli, which names each file of
// a consist by its hash without loading the drawing module.

#include <string>
#include <string_view>

namespace tebus {

// 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace tebus
